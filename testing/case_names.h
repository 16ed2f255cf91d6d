#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <cmath>
#include <string>
#include <string_view>

namespace pavexa::test {

// Names each case of a parameterised test after its `name` member, so the case is listed as
// e.g. `Suite.Test/ColsOver200` rather than by its position. A name written as words has them
// joined in camel case: "NaN width" is `NaNWidth`, "curve 0.4 sags" `Curve04Sags`.
struct ByName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name;
        bool wordStart = true;
        for (const char c : std::string_view(info.param.name)) {
            const bool letterOrDigit =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            if (letterOrDigit && wordStart && c >= 'a' && c <= 'z')
                name += char(c - 'a' + 'A');
            else if (letterOrDigit)
                name += c;
            wordStart = !letterOrDigit && c != '.';
        }
        return name;
    }
};

// Names each case after its `file` member without the extension, dashes as underscores:
// "power-default.svg" is `power_default`.
struct ByFile {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name(info.param.file);
        name = name.substr(0, name.rfind('.'));
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    }
};

// A case name spelled from a short text such as "-1.5e3" or "0x1F": letters, digits and
// underscores stay, signs, blanks and # become words, a point an underscore ("Minus1_5e3"),
// the empty text "Empty" and any other character X.
inline std::string identifier(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            name += c;
        else if (c == '-')
            name += "Minus";
        else if (c == '+' && !name.empty() && (name.back() == 'e' || name.back() == 'E'))
            continue;  // 1e+21 is 1e21
        else if (c == '+')
            name += "Plus";
        else if (c == '.')
            name += '_';
        else if (c == ',')
            name += "Comma";
        else if (c == '#')
            name += "Hash";
        else if (c == ' ')
            name += "Space";
        else
            name += "X";
    }
    return name;
}

// A case name spelled from a number in its shortest form: 0.125 is "0_125", -0.0 "Minus0".
inline std::string identifier(double value) {
    if (value == 0 && std::signbit(value)) return "Minus0";  // QString::number drops the sign
    return identifier(QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString());
}

}  // namespace pavexa::test
