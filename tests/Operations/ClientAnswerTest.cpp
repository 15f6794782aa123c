/*
 * Checks when a write that needs no body counts as failed, with a table that pairs each answer
 * with the kind of error bodilessWriteFailure() should return, or with none for success.
 */
#include "Operations/ClientAnswer.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientAnswer, aBodilessWriteSucceedsWithABodyOrA2xxStatusAndFailsOnAnErrorOrNothingAtAll)
{
    const ZuvoDataKitError refused = ZuvoDataKitError::custom(QStringLiteral("Refused"), QString());
    const struct
    {
        const char *name;
        ClientAnswer answer;
        std::optional<ZuvoDataKitError::Kind> failure;
    } cases[] = {
        { "a body", { QByteArrayLiteral("{\"id\":\"1\"}"), 201, std::nullopt }, std::nullopt },
        { "an empty body", { QByteArray(), 204, std::nullopt }, std::nullopt },
        { "204 without a body", { std::nullopt, 204, std::nullopt }, std::nullopt },
        { "a body without a response", { QByteArray(), 0, std::nullopt }, std::nullopt },
        { "an error with a body", { QByteArrayLiteral("{}"), 400, refused }, ZuvoDataKitError::Kind::Custom },
        { "nothing at all", { std::nullopt, 0, std::nullopt }, ZuvoDataKitError::Kind::Empty },
    };
    for (const auto &row : cases) {
        const auto failure = row.answer.bodilessWriteFailure();
        // Only the kinds are compared, not the texts. Success is an empty optional on both sides,
        // and the row's name tells which case failed.
        EXPECT_EQ(failure ? std::optional(failure->kind()) : std::nullopt, row.failure) << row.name;
    }
}

} // namespace
