#pragma once
// Many short texts one after another in one buffer: the ids a group command names,
// taken from a conference of 100,000 in one walk without an allocation per id.
#include <QString>
#include <QStringView>

#include <vector>

class TextArray
{
public:
    void reserve(qsizetype texts, qsizetype units)
    {
        m_ends.reserve(size_t(texts));
        m_units.reserve(units);
    }
    void append(QStringView text)
    {
        m_units.append(text);
        m_ends.push_back(m_units.size());
    }
    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // Valid while the array lives and takes no more texts.
    QStringView at(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends[size_t(i - 1)];
        return QStringView(m_units).sliced(begin, m_ends[size_t(i)] - begin);
    }

private:
    QString m_units;
    std::vector<qsizetype> m_ends;
};
