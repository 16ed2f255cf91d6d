#pragma once

#include <QList>
#include <QString>

#include <algorithm>

namespace pavexa {

// One choice of a select: the value the program keeps and the text the user reads.
struct Choice {
    QString value;
    QString text;
};

// Whether `value` is one of the choices: a value read back from a file is kept only then.
inline bool offers(const QList<Choice>& choices, const QString& value) {
    return std::any_of(choices.cbegin(), choices.cend(),
                       [&](const Choice& choice) { return choice.value == value; });
}

}  // namespace pavexa
