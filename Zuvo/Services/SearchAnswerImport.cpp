/*
 * Parses the answer into a page, imports its issues with the rank field key the page itself names,
 * saves, and only then collects the ids. An answer that cannot be parsed ends before the context
 * is touched.
 */
#include "Services/SearchAnswerImport.h"

#include "Model/Issue.h"
#include "Operations/ImportReaders.h"
#include "Operations/IssueSearchPage.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"

Result<QList<ObjectId>, ZuvoDataKitError> importSearchAnswer(const QByteArray &data, ManagedObjectContext &worker)
{
    const std::optional<IssueSearchPage> page = IssueSearchPage::read(data);
    if (!page)
        return ZuvoDataKitError::serialization();
    const auto imported = ImportReaders::searchPageIssues(*page, page->rankCustomFieldKey(), worker);
    if (!imported)
        return imported.error();
    // Changes that failed to save would otherwise stay in the context and go out with its next
    // save.
    if (const std::optional<ZuvoDataKitError> failed = saveContextIfChanged(&worker)) {
        worker.rollback();
        return *failed;
    }
    QList<ObjectId> ids;
    for (const Issue *issue : imported.value())
        ids.append(issue->objectID());
    return ids;
}
