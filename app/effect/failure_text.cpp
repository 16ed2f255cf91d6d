/*
 * Rethrows a stored exception to recover its type, and lets the matching handler choose the words.
 */
#include "app/effect/failure_text.h"

#include "app/effect/encoder.h"
#include "app/effect/resources.h"
#include "app/effect/scene_file.h"
#include "app/effect/video_export.h"

namespace pavexa {

QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ExportError& error) {
        return error.message();
    } catch (const EncoderError& error) {
        return error.message();
    } catch (const SceneFileError& error) {
        return error.message();
    } catch (const MediaError& error) {
        return error.message();
    } catch (const std::exception& error) {
        // The first matching handler wins, so this one stays below the specific ones: higher up it
        // would take any that derive from std::exception.
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误");
}

}  // namespace pavexa
