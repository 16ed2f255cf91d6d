// A screen's text and its settings come from scene files: laying it out at any moment must end
// with a layout or none, and drawing it must stay within the picture.
#include <fuzzer/FuzzedDataProvider.h>

#include <QImage>
#include <QPainter>

#include "app/effect/scene/text_layout.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pavexa::fuzz::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    pavexa::ScreenConfig screen = pavexa::ScreenConfig::create(1);
    screen.fontSizePercent = input.ConsumeFloatingPointInRange<double>(-10, 400);
    screen.textAlign = pavexa::TextAlign(input.ConsumeIntegralInRange<int>(0, 3));
    screen.verticalAlign = pavexa::VerticalAlign(input.ConsumeIntegralInRange<int>(0, 2));
    screen.scroll = pavexa::TextScroll(input.ConsumeIntegralInRange<int>(0, 2));
    screen.textAngle = input.ConsumeFloatingPoint<double>();
    screen.textSpeed = input.ConsumeFloatingPoint<double>();
    screen.followShape = input.ConsumeBool();
    const double width = input.ConsumeFloatingPointInRange<double>(0, 600);
    const double height = input.ConsumeFloatingPointInRange<double>(0, 400);
    const double heightReference = input.ConsumeFloatingPointInRange<double>(-10, 400);
    const double t = input.ConsumeFloatingPoint<double>();
    // Short texts: a layout of kilobytes of text measures nothing new and only slows the run.
    screen.text = QString::fromUtf8(input.ConsumeRandomLengthString(256));
    const QRectF area(0, 0, width, height);
    pavexa::layoutScreenText(screen, area, heightReference, t);
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&picture);
    pavexa::drawScreenText(canvas, screen, area, heightReference, t);
    return 0;
}
