#pragma once
// A benchmark's command line: each option is declared with the number of values it
// takes and where they go; the arguments are read in the order given. Anything
// else (an unknown option, a value missing, a value an option refuses) prints the
// usage, and the benchmark ends.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

class BenchArgs
{
public:
    // Takes the option's values; false refuses them.
    using Take = std::function<bool(char **values)>;

    // The usage after the program's name, e.g. "[--quick] [--rounds N]".
    explicit BenchArgs(const char *usage) : m_usage(usage) {}

    BenchArgs &option(const char *name, int values, Take take)
    {
        m_options.push_back({name, values, std::move(take)});
        return *this;
    }
    BenchArgs &flag(const char *name, bool &on)
    {
        return option(name, 0, [&on](char **) { return on = true; });
    }
    // Numbers as atoi and atof read them, raised to the least value allowed.
    BenchArgs &integer(const char *name, int &value, int least)
    {
        return option(name, 1, [&value, least](char **v) {
            value = std::max(least, std::atoi(v[0]));
            return true;
        });
    }
    BenchArgs &real(const char *name, double &value, double least)
    {
        return option(name, 1, [&value, least](char **v) {
            value = std::max(least, std::atof(v[0]));
            return true;
        });
    }
    // A comma-separated list ("10000,100000"), each number raised to the least allowed.
    BenchArgs &integers(const char *name, std::vector<int> &values, int least)
    {
        return option(name, 1, [&values, least](char **v) {
            values.clear();
            for (const QByteArray &n : QByteArray(v[0]).split(',')) values.push_back(std::max(least, n.toInt()));
            return true;
        });
    }
    BenchArgs &text(const char *name, QString &value)
    {
        return option(name, 1, [&value](char **v) {
            value = QString::fromLocal8Bit(v[0]);
            return true;
        });
    }

    // True when every argument was taken; otherwise the usage is on stderr.
    bool parse(int argc, char **argv) const
    {
        for (int i = 1; i < argc; ++i) {
            const auto known = std::find_if(m_options.begin(), m_options.end(), [&](const Option &o) {
                return std::strcmp(o.name, argv[i]) == 0;
            });
            if (known == m_options.end() || i + known->values >= argc || !known->take(argv + i + 1)) {
                printUsage(argv[0]);
                return false;
            }
            i += known->values;
        }
        return true;
    }
    void printUsage(const char *program) const { std::fprintf(stderr, "usage: %s %s\n", program, m_usage); }

private:
    struct Option
    {
        const char *name;
        int values;
        Take take;
    };
    const char *m_usage;
    std::vector<Option> m_options;
};
