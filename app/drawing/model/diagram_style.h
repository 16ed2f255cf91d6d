#pragma once

#include <QString>

// The colours the structure views share.
namespace pavexa::diagram {

inline const QString kGreen = QStringLiteral("#228822");  // header texts and every dimension chain
inline const QString kRed = QStringLiteral("#cc2222");    // module grid, display outline, frame tubes
inline const QString kTubeGrey = QStringLiteral("#333333");
inline const QString kCentreLine = QStringLiteral("#aa7711");
inline const QString kWrapGrey = QStringLiteral("#666666");
inline const QString kSummaryGrey = QStringLiteral("#555555");
inline const QString kFooterRule = QStringLiteral("#cccccc");
inline const QString kFooterText = QStringLiteral("#777777");
inline const QString kFooterNote =
    QStringLiteral("LED 屏安装结构示意 · 单位：mm · 重量按理论管长估算，不含损耗与配件");

}  // namespace pavexa::diagram
