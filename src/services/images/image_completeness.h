#pragma once

#include <QByteArray>

namespace quorvale {

// Whether the bytes of a picture in the given format (a QImageReader format name) run to the end of
// its data. The reader of some formats (JPEG, GIF, BMP) fills a cut-off picture with grey or with
// nothing rather than fail, so a download or file that broke off would otherwise be stored as a
// damaged cover. Formats whose reader refuses such input on its own are taken as complete.
bool isCompleteImage(const QByteArray &bytes, const QByteArray &format);

} // namespace quorvale
