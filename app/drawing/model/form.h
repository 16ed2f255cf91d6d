#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <exception>
#include <optional>
#include <variant>

#include "app/drawing/model/draw_view.h"
#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/drawing/model/stat_row.h"

// The drawing workspace's form and generation, without widgets: the workspace and the
// `pavexa draw` command both hold a DrawingState and call these functions on it.
namespace pavexa {

// The form texts, one per row of formFields(), exactly as typed.
struct FormTexts {
    QString cols, rows, gap;
    QString moduleWatts, supplyWatts, voltage, loadPercent, modulesPerSupply, powerGroupColumns;
    QString mw, mh, pxW, pxH, pitch, moduleKg, tubeW, tubeH, wt, htubes, vtubes, frameW, frameH, wtFrame;
    QString arcAngle, arcRadius, arcTubes, moduleDepth;
    QString cardPxW, cardPxH, portMbps, frameRate, bitDepth, portsPerSender;
    QString mainsVoltage, breakerAmps, derate, phases, psuEfficiency, powerFactor, averagePercent,
        hoursPerDay;
    QString spareRate, stockLength, kerf;

    // The text of a form key; nullptr when `key` is not one of formKeys().
    QString* find(QStringView key);
    const QString* find(QStringView key) const;

    bool operator==(const FormTexts&) const = default;
};

// The form keys in the order of the form: "cols", "rows", "gap", "moduleWatts", ... (the keys of
// formFields()).
const QStringList& formKeys();

// The preview zoom that shows the whole document as large as it fits.
inline constexpr int kFitZoom = 0;

// Everything the drawing workspace shows, owned by the workspace.
struct DrawingState {
    FormTexts texts;
    ProjectInfo project;  // the project card
    QString preset;       // "0".."15" or "custom"; set by fillDefaults
    bool portrait = false;
    bool convex = false;         // a curved screen bends outward
    bool advancedOpen = false;   // the advanced section is open
    bool powerOpen = false;      // the power section is open
    bool dataOpen = false;       // the data and mains section is open
    bool materialsOpen = false;  // the materials and cutting section is open
    bool arcOpen = false;        // the curved screen section is open
    ViewId view = ViewId::combined;
    int zoom = kFitZoom;             // preview zoom: percent of the document's own size, or kFitZoom
    std::optional<DrawModel> model;  // last successfully computed model
    std::optional<DrawDoc> doc;      // document of the shown view for `model`
    bool dirty = false;              // inputs changed since the last successful generation
    QString error;                   // message of the last failed generation
    QString pngSize = QStringLiteral("4800");
    bool exporting = false;
};

// What the user entered into the form: the texts exactly as typed, the preset, the mounting and
// the project card. Restoring it brings the form back as it was, whether or not its texts read as
// numbers; a project file holds exactly this.
struct FormEntries {
    FormTexts texts;
    QString preset;
    bool portrait = false;
    bool convex = false;
    ProjectInfo project;

    bool operator==(const FormEntries&) const = default;
};

FormEntries formEntries(const DrawingState& state);
// The entries of a fresh form (fillDefaults, a blank project card).
FormEntries defaultFormEntries();
// Puts the entries into the form and the project card and marks the inputs changed.
void setFormEntries(DrawingState& state, const FormEntries& entries);

// Writes the default record into the texts (integers in decimal, reals in plain number text
// such as "50.0", "vtubes" empty), preset "2" and horizontal mounting. The project card stays:
// it names the job, not its parameters.
void fillDefaults(DrawingState& state);

// `text` typed into the field of `key`: stores it; the module's size, pixels and pitch make the
// preset custom. A typed pitch or module size sets the pixels along it (size / pitch, rounded);
// typed pixels set the pitch. A typed column angle sets the arc's radius and a typed radius the
// angle, for the column width as mounted; an angle that gives no radius sets the radius to 0, so
// the angle is what the checks read. False (and nothing changed) for an unknown key.
bool editEntry(FormEntries& entries, QStringView key, const QString& text);

// A preset "0".."15" puts its module size, pixels, pitch, weight and depth into the form;
// "custom" keeps the texts. False
// (and nothing changed) for any other id.
bool choosePreset(FormEntries& entries, const QString& id);

// The user typed `text` into the field of `key`: stores it as editEntry does and marks the inputs
// changed. False (and nothing changed) for an unknown key.
bool editField(DrawingState& state, QStringView key, const QString& text);

// Chooses the mounting and marks the inputs changed.
void setPortrait(DrawingState& state, bool portrait);

// The bend the entries ask for: flat while the column angle and the radius both read as 0 (or
// less), else inward or outward by the convex flag.
ArcBend entriesBend(const FormEntries& entries);

// The form's choice of bend: flat sets the angle and the radius to 0; a bend sets the flag and,
// on a flat form, a first angle of 5 degrees with its radius.
void chooseBend(FormEntries& entries, ArcBend bend);

// `--convex`: the screen bends outward; marks the inputs changed.
void setConvex(DrawingState& state, bool convex);

// Chooses a preset "0".."15": its module size goes into "mw" and "mh" ("600.0", "337.5"), its
// pixels and pitch into "pxW", "pxH" and "pitch".
// "custom" keeps the texts and opens the advanced section. Either way marks the inputs
// changed. False (and nothing changed) for any other id.
bool selectPreset(DrawingState& state, const QString& id);

// A form number: an integer (decimal, or "0x" hexadecimal, with an optional sign) or a real
// (with optional fraction and exponent, "NaN", "Infinity").
using FormNumber = std::variant<qint64, double>;

// The text of `key` trimmed and read as a number; none when it is neither kind (blank included).
std::optional<FormNumber> number(const FormTexts& texts, QStringView key);

// The inputs as the form holds them. Integer fields take the number rounded (halves away from
// zero), or -999999 when unreadable, so validation rejects them; real fields take NaN when
// unreadable; an unreadable "vtubes" means automatic. Throws Failure when an integer field holds
// NaN or an infinity, naming the first such field in the order of the form (also in `detail`).
DrawParams readParams(const DrawingState& state);

// The document of one view of a model: renderPower for the power view, renderDataPlan for the
// data view, else renderDrawing. Throws Failure for invalid power inputs or a data plan that
// cannot be made.
DrawDoc renderView(const DrawModel& model, ViewId view);

struct GeneratedView {
    DrawModel model;
    DrawDoc doc;
};

// Computes the model and the view's document; for the power view the power inputs and for the
// data view the data plan are checked first.
// Throws Failure (a message for the user) or another std::exception.
GeneratedView generateView(const DrawParams& params, ViewId view);

// The generate button: reads the form, computes and draws the current view. On success stores
// model and doc and clears `dirty` and `error`; on failure sets `dirty` and the failure's text
// (failureText) and keeps the last model and doc. Returns whether it succeeded.
bool generate(DrawingState& state);

// The statistics rows of a model. For the power view the seven supply rows come first; they
// are left out when the power inputs are invalid (the structure rows stay valid). For the data
// view the rows of the data and mains layer follow the structure rows.
QList<StatRow> stats(const DrawModel& model, ViewId view);

// The two steel totals of the statistics card: "144.7 kg" and "0.145 t".
struct SteelTotals {
    QString weight;
    QString tonnes;
};
SteelTotals steelTotals(const DrawModel& model);

// The proposed export file name without extension, e.g. "LED-完整图-横装-22x24-7040x3840mm" for
// the label of a view or a document; without that part for an empty `label`
// ("LED-横装-22x24-7040x3840mm").
QString exportBaseName(const DrawModel& model, const QString& label);

}  // namespace pavexa
