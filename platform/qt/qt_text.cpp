/*
 * Converts texts between the core's UTF-8 bytes and QString, and host paths through Qt's file name
 * encoding. A caller stores the result of keptBytes beside the shown text and later gives both to
 * coreText.
 */
#include "platform/qt/qt_text.h"

#include <QFile>
#include <algorithm>

namespace platform::qt {

QString toShown(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string fromShown(const QString& shown) { return shown.toUtf8().toStdString(); }

QVariant keptBytes(std::string_view bytes, const QString& shown) {
    // ASCII converts both ways unchanged, so it skips the trial conversion below.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return {};
    const auto back = shown.toUtf8();
    if (std::string_view(back.constData(), static_cast<std::size_t>(back.size())) == bytes) return {};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string coreText(const QString& shown, const QVariant& kept) {
    if (kept.isValid()) {
        const auto bytes = kept.toByteArray();
        // A lone byte FF shows as U+FFFD and is returned as FF while that text stands; once
        // edited, the shown text wins.
        if (toShown(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) == shown) {
            return bytes.toStdString();
        }
    }
    return fromShown(shown);
}

std::string systemPath(const QString& hostPath) {
    return platform::systemPath(QFile::encodeName(hostPath).toStdString());
}

QString shownHostPath(std::string_view hostPath) {
    return QFile::decodeName(QByteArray(hostPath.data(), static_cast<qsizetype>(hostPath.size())));
}

}  // namespace platform::qt
