/*
 * Turns a drag's URI list into one raw path: the QMimeData overload checks the format and passes
 * the bytes on, and the first line that is neither blank nor a comment decides the result.
 */
#include "Dropped_Files.h"

#include <QList>
#include <QMimeData>

namespace {

int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::u8string> First_Local_Path(const QByteArray& uri_list) {
    // The list is copied line by line: nothing here points into a temporary.
    for (QByteArray line : uri_list.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        QByteArray rest;
        if (line.startsWith("file:///")) {
            rest = line.mid(7);
        } else if (line.startsWith("file://localhost/")) {
            rest = line.mid(16);
        } else {
            return std::nullopt;  // another host, another scheme: no local file
        }
        std::u8string path;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            // A % without two hex digits after it is kept as it stands; %41 becomes 4 * 16 + 1 =
            // 65, the letter A.
            if (rest[i] == '%' && i + 2 < rest.size() && Hex_Digit(rest[i + 1]) >= 0 && Hex_Digit(rest[i + 2]) >= 0) {
                path += static_cast<char8_t>(Hex_Digit(rest[i + 1]) * 16 + Hex_Digit(rest[i + 2]));
                i += 2;
            } else {
                path += static_cast<char8_t>(rest[i]);
            }
        }
        // No POSIX path can hold a NUL, so a %00 refuses the drag.
        if (path.find(u8'\0') != std::u8string::npos) return std::nullopt;
        return path;
    }
    return std::nullopt;
}

std::optional<std::u8string> First_Local_Path(const QMimeData* data) {
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list"))) return std::nullopt;
    return First_Local_Path(data->data(QStringLiteral("text/uri-list")));
}
