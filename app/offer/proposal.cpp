/*
 * Builds the proposal as one PDF: a cover, a table of contents and then the sections. planPages()
 * first turns the inputs into a list of Page records, which carry a section name, a page count and
 * a closure that draws later. proposalPdf() adds up the counts to get the contents entries and the
 * total before drawing anything, so the plan must match the pages really produced. The frame goes
 * onto a page after its content, just before the next page begins or the document ends.
 */
#include "app/offer/proposal.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSet>

#include <cmath>
#include <functional>

#include "app/core/number_text.h"
#include "app/drawing/export/drawing_set_tables.h"
#include "app/drawing/export/pdf_document.h"
#include "app/drawing/export/table_pages.h"
#include "app/drawing/export/title_block.h"
#include "app/drawing/export/view_page.h"
#include "app/drawing/model/form.h"
#include "app/offer/a4_page.h"
#include "app/offer/quotation_pdf.h"

namespace pavexa {

namespace {

constexpr double kHeadingSizePt = 16;
constexpr double kBodySizePt = 11;
constexpr double kHeadingBandMm = 14;
constexpr int kJpegQuality = 90;                // no blocks at 100 % on a photo, a fifth of the PNG's size
constexpr double kMinViewingMmPerPitch = 3438;  // one arc minute: where pixels merge for the eye
constexpr double kMinViewTextMm = 1.8;          // as on the drawing set's sheets

using PageDraw = std::function<void(QPainter&, PageTextWriter&, const QRectF& content)>;

// An empty `draw` marks the quotation, which proposalPdf() draws itself. Neighbouring pages with
// the same `section` share one line in the contents.
struct Page {
    QString section;
    PageDraw draw;
    int pageCount = 1;  // more for the quotation, which lays out its own pages
};

// The picture re-encoded as JPEG, so the PDF writer embeds it compressed as such.
QImage asJpeg(const QImage& picture) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(true);
    // JPEG stores no transparency, so the picture is first brought to a format without an alpha
    // channel.
    writer.write(picture.convertToFormat(QImage::Format_RGB32));
    QImage jpeg;
    jpeg.loadFromData(buffer.data(), "JPEG");
    return jpeg;
}

void drawHeading(PageTextWriter& text, const QString& heading, const QRectF& content) {
    text.draw(heading, QPointF(content.left(), content.top() + sheet::mm(8)), kHeadingSizePt, Qt::AlignLeft);
}

// The band cut off here is 14 mm high and the heading sits 8 mm into it, so content placed in the
// result stays below the heading.
QRectF belowHeading(const QRectF& content) {
    return content.adjusted(0, sheet::mm(kHeadingBandMm), 0, 0);
}

// The picture as large as fits `box`, centred, with a caption under it.
void drawPicture(QPainter& painter, PageTextWriter& text, const QImage& picture, const QString& caption,
                 const QRectF& box) {
    // Keeps 10 mm at the bottom of the box free for the caption, which is placed 7 mm below the
    // picture.
    const QRectF room = box.adjusted(0, 0, 0, -sheet::mm(10));
    // The smaller ratio makes both sides fit: a 1800 × 1000 picture in a room of 180 × 200 takes
    // min(0.1, 0.2) and becomes 180 × 100. The picture must not be null, since its sides are
    // divisors.
    const double scale = std::min(room.width() / picture.width(), room.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    // Centred across the width only; vertically the picture starts at the top of the box, and the
    // caption follows its actual height.
    const QRectF target(room.left() + (room.width() - size.width()) / 2, room.top(), size.width(),
                        size.height());
    painter.drawImage(target, picture);
    const FittedText fitted = text.fit(caption, box.width(), 10, 7);
    text.draw(fitted.text, QPointF(box.center().x(), target.bottom() + sheet::mm(7)), fitted.sizePt,
              Qt::AlignHCenter, sheet::kMutedInk);
}

// Lines of running text, each fitted to the width.
void drawLines(PageTextWriter& text, const QStringList& lines, const QRectF& box) {
    // Lines advance by a fixed 8 mm even when one was shrunk to fit, and an empty line leaves a
    // gap. Nothing here starts another page, so the caller's lines have to fit the box.
    double y = box.top() + sheet::mm(6);
    for (const QString& line : lines) {
        const FittedText fitted = text.fit(line, box.width(), kBodySizePt, 8);
        text.draw(fitted.text, QPointF(box.left(), y), fitted.sizePt, Qt::AlignLeft);
        y += sheet::mm(8);
    }
}

QString areaText(const DrawModel& model) {
    // Width and height are in millimetres: 3840 × 2160 gives 8.2944, shown as "8.29 m²".
    return fixedDecimals(model.width * model.height / 1e6, 2) + QStringLiteral(" m²");
}

QStringList overviewLines(const ProposalInputs& in) {
    const DrawModel& m = in.model;
    const ProjectInfo& p = in.project;
    // Blank or whitespace-only project fields appear as a dash, so their labels do not stand
    // alone.
    const auto orNone = [](const QString& text) {
        return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
    };
    return {QStringLiteral("项目名称：") + orNone(p.name),
            QStringLiteral("客户：") + orNone(p.customer),
            QStringLiteral("设计：") + orNone(p.designer) + QStringLiteral("　版本：") + orNone(p.revision),
            QStringLiteral("日期：") + in.date.toString(Qt::ISODate),
            QString(),
            QStringLiteral("拟建 LED 显示屏一块：%1 列 × %2 行模组，点距 %3mm。")
                .arg(m.params.cols)
                .arg(m.params.rows)
                .arg(fmt(m.params.pitch)),
            QStringLiteral("显示尺寸 ") + fmt(m.width) + u'×' + fmt(m.height) + QStringLiteral("mm，面积 ") +
                areaText(m) + QStringLiteral("，分辨率 ") + m.resolution + QStringLiteral("。"),
            QStringLiteral("钢结构 ") + fixedDecimals(m.totalWeight, 1) + QStringLiteral(" kg（理论），") +
                (m.embedded ? QStringLiteral("嵌入式安装。") : QStringLiteral("带包边外框。")),
            QStringLiteral("本方案含效果图、结构图纸、物料清单") +
                (in.quotation ? QStringLiteral("及报价。") : QStringLiteral("。"))};
}

DocTable technicalTable(const DrawModel& m) {
    DocTable table{QStringLiteral("技术参数"),
                   {{QStringLiteral("项目"), 20, false}, {QStringLiteral("参数"), 40, false}},
                   {}};
    const auto row = [&](const QString& label, const QString& value) {
        table.rows.append({DocCell::of(label), DocCell::of(value)});
    };
    // A pitch of 2.5 mm gives 2.5 × 3438 / 1000 = 8.595 m, shown as 8.6 m; the best distance then
    // runs to three times that, 25.8 m.
    const double minMetres = m.params.pitch * kMinViewingMmPerPitch / 1000;
    // The model holds the resolution as text, so the pixel count is taken from its two halves:
    // "1920×1080" gives 2073600. Text that does not split into exactly two parts counts as 0
    // pixels.
    const QStringList resolution = m.resolution.split(u'×');
    const qint64 pixels =
        resolution.size() == 2 ? resolution[0].toLongLong() * resolution[1].toLongLong() : 0;
    row(QStringLiteral("点距"), fmt(m.params.pitch) + QStringLiteral(" mm"));
    // An id without a preset is described as custom, with the module's own width and height.
    const std::optional<Preset> preset = presetById(m.params.preset);
    row(QStringLiteral("模组 / 箱体"), preset ? preset->label
                                              : QStringLiteral("自定义 ") + fmt(m.params.mw) + u'×' +
                                                    fmt(m.params.mh) + QStringLiteral("mm"));
    row(QStringLiteral("模组数量"), QStringLiteral("%1 列 × %2 行").arg(m.params.cols).arg(m.params.rows));
    row(QStringLiteral("显示尺寸"), fmt(m.width) + u'×' + fmt(m.height) + QStringLiteral(" mm"));
    row(QStringLiteral("显示面积"), areaText(m));
    row(QStringLiteral("分辨率"),
        m.resolution + QStringLiteral(" px（") + groupedDigits(pixels) + QStringLiteral(" 像素）"));
    row(QStringLiteral("最小视距"), fixedDecimals(minMetres, 1) + QStringLiteral(" m（点距 × 3438）"));
    row(QStringLiteral("最佳视距"), fixedDecimals(minMetres, 1) + QStringLiteral("–") +
                                        fixedDecimals(minMetres * 3, 1) + QStringLiteral(" m"));
    // The views share their general rows; each figure is listed once.
    QSet<QString> listed;
    // Figures are matched by label alone, so where views share a label, the value from the
    // earliest view in this order is the one listed.
    for (ViewId view : {ViewId::power, ViewId::data, ViewId::steel})
        for (const StatRow& stat : stats(m, view))
            if (!listed.contains(stat.label)) {
                listed.insert(stat.label);
                row(stat.label, stat.value + (stat.unit.isEmpty() ? QString() : u' ' + stat.unit));
            }
    return table;
}

// The pages of one table, its rows spread over as many as they need.
QList<Page> tablePagesOf(const DocTable& table, const QString& section) {
    // The rows per page are worked out for a4::content(), the same rectangle proposalPdf() later
    // hands to the closures; drawing into another area would no longer fit this split.
    const QRectF area = a4::content();
    const QList<TablePage> pages = tablePages(table.rows.size(), tableRowsPerPage(area));
    QList<Page> result;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString title = tablePageTitle(section, int(i), int(pages.size()));
        // The closure keeps its own copies of table, page and title, because it runs long after
        // this function has returned.
        result.append({section, [table, page = pages[i], title](QPainter& painter, PageTextWriter& text,
                                                                const QRectF& content) {
                           drawTablePage(painter, text, table, page, title, content);
                       }});
    }
    return result;
}

QList<Page> planPages(const ProposalInputs& in, const QImage& day, const QString& fontFamily) {
    // The order of the appends is the order of the document. Pages of one section must stay
    // together, or the section would appear twice in the contents.
    QList<Page> pages;
    pages.append({QStringLiteral("项目概况"),
                  [lines = overviewLines(in)](QPainter&, PageTextWriter& text, const QRectF& content) {
                      drawHeading(text, QStringLiteral("项目概况"), content);
                      drawLines(text, lines, belowHeading(content));
                  }});
    pages += tablePagesOf(technicalTable(in.model), QStringLiteral("技术参数"));
    // Without a site scene the caption says plainly that only the designed screen is shown, with
    // colour bars; the cover uses the same words.
    const QString dayCaption = in.mockup.fromScene
                                   ? QStringLiteral("效果图（日间）")
                                   : QStringLiteral("未提供现场场景：仅示意所设计的屏体（彩条画面）");
    pages.append(
        {QStringLiteral("效果图"),
         [picture = day, dayCaption](QPainter& painter, PageTextWriter& text, const QRectF& content) {
             drawHeading(text, QStringLiteral("效果图"), content);
             drawPicture(painter, text, picture, dayCaption, belowHeading(content));
         }});
    // A scene lit as by day has no night picture, and a null one could not be scaled onto a page.
    if (!in.mockup.night.isNull())
        pages.append(
            {QStringLiteral("效果图"), [picture = asJpeg(in.mockup.night)](
                                           QPainter& painter, PageTextWriter& text, const QRectF& content) {
                 drawHeading(text, QStringLiteral("效果图（夜间）"), content);
                 drawPicture(painter, text, picture, QStringLiteral("效果图（夜间）"), belowHeading(content));
             }});
    for (const ScreenPicture& screen : in.mockup.screens)
        pages.append(
            {QStringLiteral("效果图"), [picture = asJpeg(screen.picture), name = screen.name](
                                           QPainter& painter, PageTextWriter& text, const QRectF& content) {
                 drawHeading(text, QStringLiteral("效果图 · ") + name, content);
                 drawPicture(painter, text, picture, name + QStringLiteral("（近景，日间）"),
                             belowHeading(content));
             }});
    // The view is prepared while planning and stored in the closure, so drawing the page later no
    // longer needs the model.
    for (const DrawView& view : drawViews()) {
        if (view.id == ViewId::plan && !in.model.arc.curved()) continue;  // a flat plan is a plain band
        pages.append({QStringLiteral("结构图纸"),
                      [drawn = drawnView(in.model, view.id), label = view.label, fontFamily](
                          QPainter& painter, PageTextWriter& text, const QRectF& content) {
                          drawHeading(text, QStringLiteral("结构图纸 · ") + label, content);
                          drawViewPage(painter, text, drawn, belowHeading(content), fontFamily,
                                       sheet::mm(kMinViewTextMm), ViewTurn::turnToFill);
                      }});
    }
    pages += tablePagesOf(drawingSetTables(in.model).first(), QStringLiteral("物料清单"));
    if (in.quotation) {
        // The start height must equal the one passed to drawQuotationPages(), or the count planned
        // here and the pages drawn could differ and shift the numbering.
        const int count = quotationPageCount(*in.quotation, a4::content().top() + sheet::mm(kHeadingBandMm));
        pages.append({QStringLiteral("报价"), {}, count});
    }
    return pages;
}

void drawCover(QPainter& painter, PageTextWriter& text, const ProposalInputs& in, const QImage& picture,
               const QRectF& content) {
    // A project name of spaces only counts as none, and a general title takes its place.
    const QString name = in.project.name.trimmed();
    text.draw(name.isEmpty() ? QStringLiteral("LED 显示屏") : name,
              QPointF(content.center().x(), content.top() + sheet::mm(20)), 24, Qt::AlignHCenter);
    text.draw(QStringLiteral("LED 显示屏方案书"),
              QPointF(content.center().x(), content.top() + sheet::mm(32)), 16, Qt::AlignHCenter,
              sheet::kMutedInk);
    // With 247 mm of content height the picture box runs from 45 to about 181 mm. The three lines
    // below start at about 193 mm in steps of 8 mm, and the price note comes at about 221 mm,
    // still inside the content.
    const QRectF box(content.left(), content.top() + sheet::mm(45), content.width(), content.height() * 0.55);
    drawPicture(painter, text, picture,
                in.mockup.fromScene ? QStringLiteral("现场效果图")
                                    : QStringLiteral("未提供现场场景：仅示意所设计的屏体（彩条画面）"),
                box);
    const QStringList lines = {QStringLiteral("客户：") + in.project.customer,
                               QStringLiteral("设计：") + in.project.designer,
                               QStringLiteral("日期：") + in.date.toString(Qt::ISODate)};
    double y = box.bottom() + sheet::mm(12);
    for (const QString& line : lines) {
        text.draw(line, QPointF(content.center().x(), y), 12, Qt::AlignHCenter);
        y += sheet::mm(8);
    }
    // Shown only when the quotation is marked as using example prices, so that the cover already
    // tells the reader the figures are not binding.
    if (in.quotation && in.quotation->example)
        text.draw(kExamplePricesMark + QStringLiteral("：本方案的报价按内置示例价格生成，仅供参考"),
                  QPointF(content.center().x(), y + sheet::mm(4)), 10, Qt::AlignHCenter,
                  QColor(0xB0, 0x30, 0x20));
}

// `page` is the number printed on the section's first page, counted from the cover as 1.
struct TocEntry {
    QString section;
    int page;
};

void drawContents(PageTextWriter& text, const QList<TocEntry>& entries, const QRectF& content) {
    drawHeading(text, QStringLiteral("目录"), content);
    // Entries start 24 mm down and take 10 mm apiece. planPages() yields at most six sections, so
    // the list fits on the one page that kFirstSectionPage allows for it.
    double y = content.top() + sheet::mm(kHeadingBandMm + 10);
    for (const TocEntry& entry : entries) {
        text.draw(entry.section, QPointF(content.left() + sheet::mm(10), y), 12, Qt::AlignLeft);
        text.draw(QString::number(entry.page), QPointF(content.right() - sheet::mm(10), y), 12,
                  Qt::AlignRight);
        y += sheet::mm(10);
    }
}

}  // namespace

QByteArray proposalPdf(const ProposalInputs& in, const QString& fontResource, const ProposalStep& pageDone) {
    const QString name = in.project.name.trimmed();
    PdfDocument pdf(a4::pageSize(), fontResource,
                    name.isEmpty() ? kProposalLabel : name + u' ' + kProposalLabel);
    QPainter& painter = pdf.painter();
    PageTextWriter text(painter, pdf.fontFamily());
    // One picture for the cover and the mockup page: the writer embeds it once.
    const QImage day = asJpeg(in.mockup.day);
    const QList<Page> pages = planPages(in, day, pdf.fontFamily());

    constexpr int kFirstSectionPage = 3;  // after the cover and the contents
    QList<TocEntry> entries;
    // Holds the pages counted so far, starting at 2 for the cover and the contents. A section
    // begins at pageCount + 1, read before its own pages are added: a one-page overview is listed
    // at 3, and the technical data after it at 4.
    int pageCount = kFirstSectionPage - 1;
    for (const Page& page : pages) {
        if (entries.isEmpty() || entries.last().section != page.section)
            entries.append({page.section, pageCount + 1});
        pageCount += page.pageCount;
    }

    const QString head = (name.isEmpty() ? QString() : name + QStringLiteral(" · ")) + in.project.customer;
    int number = 1;
    // Finishes the current page and opens the next. The frame has to be drawn before newPage(),
    // after which the painter works on the new page, and `number` rises last so that frame and
    // progress report still carry the finished page's number.
    const auto nextPage = [&] {
        a4::drawFrame(text, painter, head, kProposalLabel, number, pageCount);
        if (pageDone) pageDone(number, pageCount);
        pdf.newPage();
        ++number;
    };
    drawCover(painter, text, in, day, a4::content());
    nextPage();
    drawContents(text, entries, a4::content());
    // The page is turned before drawing, not after, so no blank page trails the last section.
    for (const Page& page : pages) {
        nextPage();
        // planPages() adds a page without a closure only when there is a quotation, so the
        // optional holds a value in the other branch.
        if (page.draw) {
            page.draw(painter, text, a4::content());
        } else {
            drawHeading(text, page.section, a4::content());
            // Receives nextPage so that the quotation's further pages get the same frame,
            // numbering and progress reports as the rest. The section heading is drawn on its
            // first page only.
            drawQuotationPages(painter, text, *in.quotation, a4::content().top() + sheet::mm(kHeadingBandMm),
                               nextPage);
        }
    }
    // The last page has no successor, so its frame and report are done here without opening
    // another page, and must come before finish().
    a4::drawFrame(text, painter, head, kProposalLabel, number, pageCount);
    if (pageDone) pageDone(number, pageCount);
    return pdf.finish();
}

QString proposalBaseName(const DrawModel& model) {
    return exportBaseName(model, QString()) + QStringLiteral("-方案书");
}

}  // namespace pavexa
