#pragma once
// What every benchmark needs beside its own work: boxes that are counted instead of
// shown (a modal box would stop the run) and the median of repeated rounds.
#include "startup/Dialogs.h"

#include <algorithm>
#include <vector>

class CountingDialogs : public Dialogs
{
public:
    int boxes = 0;
    void inform(const QString &) override { ++boxes; }
    bool ask(const QString &) override
    {
        ++boxes;
        return false;
    }
    void error(const QString &) override { ++boxes; }
    void errorBox(const QString &, const QString &) override { ++boxes; }
};

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
