#pragma once
// One person and one group of the directory web server's lists.
#include <QString>
#include <array>

// The texts of a person, in the order the response lists them after the two numbers.
enum class PersonText { nm_grp, sname, sphone, note1, note2, note3, note4, Count };

// Widths of mdUser's text fields, in bytes of the console's code page.
constexpr int personTextWidth(PersonText text)
{
    return text == PersonText::nm_grp ? 40 : 60;
}

// mdUser's row. Its texts stay in the response the table keeps, as spans of at most
// 60 bytes: a directory of 100,000 people loads without building 700,000 strings,
// and a text is decoded only when it is shown or sent.
struct DirectoryPerson
{
    int pin_grp = 0;
    int no_name = 0;
    bool chk = false;
    std::array<quint8, size_t(PersonText::Count)> length{};
    std::array<quint32, size_t(PersonText::Count)> offset{};
};

// An entry of the group picker: the group's name, its number as the value.
struct DirectoryGroup
{
    int number = 0;
    QString name;
};
