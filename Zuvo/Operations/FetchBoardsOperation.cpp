/*
 * Requests the rapid views, takes the "views" array out of the body and imports each element as a
 * board. All boards are saved together, and their object ids are returned in the order of the
 * answer.
 */
#include "Operations/FetchBoardsOperation.h"

#include "Model/Board.h"
#include "Operations/ImportReaders.h"
#include "Operations/JsonReading.h"

void FetchBoardsOperation::request(JiraAPIClientProtocol::Completion block)
{
    client().rapidViews(std::move(block));
}

std::optional<QJsonArray> FetchBoardsOperation::elements(const QByteArray &body) const
{
    const auto json = JsonReading::object(body);
    if (!json || !JsonReading::isArrayOfObjects(json->value(QStringLiteral("views"))))
        return std::nullopt;
    return json->value(QStringLiteral("views")).toArray();
}

SidebarFetchOperation::Result FetchBoardsOperation::importElements(const QJsonArray &elements)
{
    QList<Board *> boards;
    for (const QJsonValue &element : elements) {
        auto board = ImportReaders::board(element.toObject(), context());
        // One unreadable board ends the import before the save below.
        if (!board)
            return board.error();
        boards.append(board.value());
    }
    if (auto error = saveWorkerContext())
        return *error;
    // The caller gets ids, not Board pointers, which are tied to this operation's context.
    QList<ObjectId> ids;
    for (Board *board : std::as_const(boards))
        ids.append(board->objectID());
    return ids;
}
