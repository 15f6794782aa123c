#pragma once

#include "Support/Result.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class Issue;
class ManagedObjectContext;
struct IssueSearchPage;

// One search page of a board's issues into the store. An issue whose answer is the one it
// was last imported from in full, and whose store has not changed since in anything that
// import reads or writes (IssueAnswerDigests), would change nothing but its lastSync when
// imported again: it only has its lastSync set. The others are imported in full, in the
// page's order, and their digests are recorded once the page is saved.
//
// When the page's own changes dropped a digest of an issue it took as unchanged (a status
// or project that two of its issues name differently, a link between them), the result
// could depend on the order of the imports: the page is imported again in full, in order.
namespace BoardPageImport {

using Save = std::function<std::optional<ZuvoDataKitError>()>;

// Imports the page into the context and saves it with `save`; answers how many issues
// were taken as unchanged. When the import fails the context's unsaved changes are rolled
// back. Unchanged issues are told only while the context has no unsaved changes.
Result<qsizetype, ZuvoDataKitError> importAndSave(
    const IssueSearchPage &page, const QString &rankCustomFieldKey, ManagedObjectContext &context, const Save &save);

} // namespace BoardPageImport
