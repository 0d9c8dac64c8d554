#pragma once
// What every benchmark needs beside its own work: its command line, boxes that are
// counted instead of shown (a modal box would stop the run), the median of repeated
// rounds and the figures for the comparing script.
#include "BenchArgs.h"
#include "startup/Dialogs.h"
#include "startup/StartupSequence.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

class CountingDialogs : public Dialogs
{
public:
    int boxes = 0;
    void inform(const QString &) override { ++boxes; }
    bool ask(const QString &, Default = Default::No) override
    {
        ++boxes;
        return false;
    }
    void error(const QString &) override { ++boxes; }
    void errorBox(const QString &, const QString &) override { ++boxes; }
};

// splitmix64: the same workload on every run and every machine.
struct Rng
{
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    quint32 below(quint32 n) { return quint32(next() % n); }
    qsizetype between(qsizetype lo, qsizetype hi) { return lo + qsizetype(next() % quint64(hi - lo + 1)); }
};

inline const char *outcomeName(StartupSequence::Outcome o)
{
    switch (o) {
    case StartupSequence::Outcome::Closed: return "closed";
    case StartupSequence::Outcome::NotConnected: return "not connected";
    case StartupSequence::Outcome::NoConference: return "no conference";
    case StartupSequence::Outcome::Running: return "running";
    case StartupSequence::Outcome::Interrupted: return "interrupted";
    }
    return "?";
}

// Pads to a width in terminal columns: a Hangul syllable takes two.
inline QByteArray padded(const QString &text, int columns)
{
    int used = 0;
    for (QChar ch : text) used += ch.unicode() >= 0x1100 ? 2 : 1;
    return (text + QString(std::max(0, columns - used), QLatin1Char(' '))).toUtf8();
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One figure for scripts/bench.sh, on a line of its own beside the readable report:
//   FIGURE <name> <value> <unit> <better: higher|lower> <goal, or - >
// name is one word (letters, digits, '.', '_'); the script compares the value with
// the figure recorded in bench/recorded-figures.tsv and with the goal.
enum class Better { Higher, Lower };
inline void reportFigure(const char *name, double value, const char *unit, Better better, double goal = -1)
{
    std::printf("FIGURE %s %.4g %s %s ", name, value, unit, better == Better::Higher ? "higher" : "lower");
    if (goal < 0)
        std::printf("-\n");
    else
        std::printf("%.4g\n", goal);
    std::fflush(stdout);
}
