// What a drag carries, read from its text/uri-list bytes: the first local
// file's path, byte for byte as the file system spells it, so that a name
// that is no UTF-8 survives. Nothing for a drag of anything else.
#ifndef TARVOSS_QT_DROPPED_FILES_H
#define TARVOSS_QT_DROPPED_FILES_H

#include <QByteArray>
#include <optional>
#include <string>

class QMimeData;

// The first URI of the list when it is file:///path (or file://localhost/path),
// its percent escapes undone; comments and blank lines are passed over.
std::optional<std::u8string> First_Local_Path(const QByteArray& uri_list);

std::optional<std::u8string> First_Local_Path(const QMimeData* data);

#endif
