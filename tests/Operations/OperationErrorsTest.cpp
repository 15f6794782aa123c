#include "Operations/OperationErrors.h"

#include <gtest/gtest.h>

// Without a loaded catalogue the errors carry their English texts, never their ids.
TEST(OperationErrors, CustomErrorsShowTheirEnglishTextsWithoutACatalogue)
{
    const ZuvoDataKitError noBoard = OperationErrors::custom("MainViewRemoteDataManager_error_no_board");
    EXPECT_EQ(noBoard.title(), QStringLiteral("Something went wrong"));
    EXPECT_EQ(noBoard.description(), QStringLiteral("The board is no longer in the store."));
    EXPECT_EQ(OperationErrors::custom("TransitionIssueOperation_no_transition").description(),
              QStringLiteral("The issue cannot reach this status from its current one."));
}
