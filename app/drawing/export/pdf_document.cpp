#include "app/drawing/export/pdf_document.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>

#include <cmath>
#include <optional>

#include "app/core/failure.h"
#include "app/drawing/export/pdf_page_box.h"

namespace pavexa {

namespace {

// The family of the TrueType font at `resource`, registered once per resource; nothing when
// the file is missing or no font.
std::optional<QString> embeddedFontFamily(const QString& resource) {
    static QMutex mutex;
    static QHash<QString, QString> families;
    QMutexLocker lock(&mutex);
    if (const auto known = families.constFind(resource); known != families.cend()) return *known;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList registered = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (registered.isEmpty()) return std::nullopt;
    families.insert(resource, registered.first());
    return registered.first();
}

}  // namespace

QFont pdfTextFont(const QString& family) {
    QFont font(family);
    font.setPixelSize(kPdfFontSetSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // Shaped, digits among Latin letters take the font's alternate glyphs, which the writer's
    // text map does not know, so readers lost them ("93.2 kg" read as ". kg").
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

PdfDocument::PdfDocument(const QSizeF& pageSizePt, const QString& fontResource, const QString& title)
    : pageSizePt_(pageSizePt),
      // The writer takes whole points; take the next whole size up and set the exact box at the end.
      wholePoints_(static_cast<int>(std::ceil(pageSizePt.width())),
                   static_cast<int>(std::ceil(pageSizePt.height()))) {
    const std::optional<QString> family = embeddedFontFamily(fontResource);
    if (!family) throw Failure::resource(QStringLiteral("无法读取字体文件 %1").arg(fontResource));
    fontFamily_ = *family;
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setCreator(QStringLiteral("pavexa"));
    if (!title.isEmpty()) writer_->setTitle(title);
    writer_->setPageLayout(QPageLayout(QPageSize(wholePoints_, QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer_->setResolution(72);  // one device unit is one point
    if (!painter_.begin(writer_.get())) throw Failure::resource(QStringLiteral("无法创建 PDF 文件"));
    painter_.save();  // the pristine state each page starts from
    placeOrigin();
}

PdfDocument::~PdfDocument() {
    if (!painter_.isActive()) return;
    painter_.restore();
    painter_.end();
}

void PdfDocument::placeOrigin() {
    painter_.resetTransform();
    // The writer flips y against its whole-point height; the exact page is lower by the rest.
    painter_.translate(0, wholePoints_.height() - pageSizePt_.height());
}

void PdfDocument::newPage() {
    if (!writer_->newPage()) throw Failure::resource(QStringLiteral("PDF 文件写入失败"));
    painter_.restore();
    painter_.save();
    placeOrigin();
}

QByteArray PdfDocument::finish() {
    painter_.restore();
    if (!painter_.end()) throw Failure::resource(QStringLiteral("PDF 文件写入失败"));
    std::optional<QByteArray> exact =
        withExactPageBox(buffer_.data(), pageSizePt_.width(), pageSizePt_.height());
    if (!exact) throw Failure::resource(QStringLiteral("PDF 文件写入失败"));
    return *exact;
}

}  // namespace pavexa
