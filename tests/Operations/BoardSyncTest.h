#pragma once

#include "Model/Board.h"
#include "OperationTestSupport.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/FetchRequest.h"

// A store with board 35, and the completion of a main-view step recorded.
constexpr qint64 boardId = 35;

class BoardSync : public OperationTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OperationTest::SetUp());
        board = Board::insertNew(mainContext());
        board->setId(boardId);
        saveMain();
    }

    MainViewFetchOperation::Completion recordInto(StepReport &report, MainViewSyncOperation expected)
    {
        return [&report, expected](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
            EXPECT_EQ(step, expected);
            ++report.calls;
            report.error = error;
        };
    }

    // The board as the worker context sees it (read inside inWorker).
    Board *workerBoard()
    {
        FetchRequest request(Board::entityName());
        auto boards = workerContext()->fetch<Board>(request);
        return boards.ok() && !boards.value().isEmpty() ? boards.value().first() : nullptr;
    }

    Board *board = nullptr;
};
