#pragma once

#include <QString>

#include <optional>

// Where downloaded attachments are kept: the application's own cache folder, one folder per
// attachment id, the file under its name made safe. Logging out removes them all.
namespace AttachmentFiles {

// The largest attachment that is downloaded for a preview or a drag.
inline constexpr qint64 maximumSize = 200 * 1024 * 1024;

// "<cache>/Attachments"; `root` stands for the application's cache folder in tests.
QString folder(const QString &root = {});
// "<folder>/<id>/<safe name>"; none without a name or for an id below 0.
std::optional<QString> localFilePath(qint64 attachmentId, const QString &fileName, const QString &root = {});
// The file name as one harmless path component: no separators, no control characters, no
// leading dots, at most 255 bytes in UTF-8 (a longer one keeps its start and its extension,
// cut between two characters); "attachment" when nothing is left.
QString safeFileName(const QString &fileName);
// Removes every downloaded attachment.
void removeAll(const QString &root = {});

} // namespace AttachmentFiles
