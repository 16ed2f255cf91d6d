#include "app/drawing/documents/table_xlsx.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <map>
#include <utility>

#include "app/core/failure.h"

namespace pavexa {

namespace {

// libxlsxwriter writes the workbook into the temporary folder first; when that folder's disk is
// full its own words ("Error creating output xlsx file") do not say so, and the user must know.
[[noreturn]] void fail(const QString& why) {
    const QStorageInfo disk(QDir::tempPath());
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        throw Failure::resource(QStringLiteral("无法生成 XLSX 表格（磁盘空间不足：临时文件夹 %1 已满）")
                                    .arg(QDir::toNativeSeparators(QDir::tempPath())));
    throw Failure::resource(QStringLiteral("无法生成 XLSX 表格（%1）").arg(why));
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(error)));
}

// The digits after the point in a number's text: "102.40" has two.
int decimalsOf(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

// One workbook being written; closed (and so freed) exactly once.
class Workbook {
  public:
    Workbook(const QString& path, const QString& scratch) : path_(path.toUtf8()), scratch_(scratch.toUtf8()) {
        // libxlsxwriter takes UTF-8 paths. Its sheets are spooled in our own folder, not the
        // system's, so nothing is left behind.
        lxw_workbook_options options{};
        options.tmpdir = scratch_.data();
        workbook_ = workbook_new_opt(path_.constData(), &options);
        if (!workbook_) fail(QStringLiteral("内存不足"));
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
    }
    ~Workbook() {
        if (workbook_) workbook_close(workbook_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    void add(const DocTable& table) {
        const QByteArray name = table.title.toUtf8();
        if (const lxw_error invalid = workbook_validate_sheet_name(workbook_, name.constData()))
            fail(table.title + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(invalid)));
        lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.constData());
        if (!sheet) fail(table.title);
        // Printed on A4, as wide as the page, the column headers on every page.
        worksheet_set_paper(sheet, kPaperA4);
        worksheet_fit_to_pages(sheet, 1, 0);
        lxw_row_t row = 0;
        for (const QList<DocCell>& cells : table.header)
            writeRow(sheet, row++, cells, true);
        if (!table.header.isEmpty()) ++row;
        const lxw_row_t headerRow = row;
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            check(worksheet_set_column(sheet, column, column, table.columns[c].widthChars, nullptr));
            check(worksheet_write_string(sheet, headerRow, column,
                                         table.columns[c].header.toUtf8().constData(), bold_));
        }
        worksheet_freeze_panes(sheet, headerRow + 1, 0);
        check(worksheet_repeat_rows(sheet, headerRow, headerRow));
        row = headerRow + 1;
        for (const QList<DocCell>& cells : table.rows)
            writeRow(sheet, row++, cells, false);
        if (!table.footer.isEmpty()) ++row;
        for (const QList<DocCell>& cells : table.footer)
            writeRow(sheet, row++, cells, true);
    }

    void close() {
        lxw_workbook* workbook = std::exchange(workbook_, nullptr);
        check(workbook_close(workbook));
    }

  private:
    static constexpr uint8_t kPaperA4 = 9;
    static constexpr const char* kMoneyFormat = "\xC2\xA5#,##0.00";  // yen sign, grouped, two decimals

    // A row of cells, its first cell bold when it labels a header or total.
    void writeRow(lxw_worksheet* sheet, lxw_row_t row, const QList<DocCell>& cells, bool labelled) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const DocCell& cell = cells[c];
            const auto column = static_cast<lxw_col_t>(c);
            if (cell.number)
                check(
                    worksheet_write_number(sheet, row, column, *cell.number,
                                           cell.money ? moneyFormat() : numberFormat(decimalsOf(cell.text))));
            else if (!cell.text.isEmpty())
                check(worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(),
                                             labelled && c == 0 ? bold_ : nullptr));
        }
    }

    lxw_format* moneyFormat() {
        if (!money_) {
            money_ = workbook_add_format(workbook_);
            format_set_num_format(money_, kMoneyFormat);
        }
        return money_;
    }

    lxw_format* numberFormat(int decimals) {
        lxw_format*& format = numberFormats_[decimals];
        if (!format) {
            format = workbook_add_format(workbook_);
            const QByteArray pattern =
                decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArrayLiteral("0");
            format_set_num_format(format, pattern.constData());
        }
        return format;
    }

    QByteArray path_;
    QByteArray scratch_;
    lxw_workbook* workbook_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* money_ = nullptr;
    std::map<int, lxw_format*> numberFormats_;
};

}  // namespace

QByteArray xlsxBytes(const QList<DocTable>& tables) {
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/pavexa-xlsx-XXXXXX"));
    if (!folder.isValid()) fail(folder.errorString());
    const QString path = folder.filePath(QStringLiteral("tables.xlsx"));
    {
        Workbook workbook(path, folder.path());
        for (const DocTable& table : tables)
            workbook.add(table);
        workbook.close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) fail(file.errorString());
    // A workbook ends with its zip directory. One cut short (the temporary folder filled while
    // libxlsxwriter wrote it) must not be saved as if whole.
    constexpr qsizetype kEndRecordBytes = 22;
    if (bytes.size() < kEndRecordBytes || bytes.lastIndexOf("PK\x05\x06") != bytes.size() - kEndRecordBytes)
        fail(QStringLiteral("工作簿不完整"));
    return bytes;
}

}  // namespace pavexa
