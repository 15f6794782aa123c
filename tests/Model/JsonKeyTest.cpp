#include "Model/JsonKey.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QJsonObject parsed(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// One key read in turn from objects whose keys differ in place, spelling and encoding:
// every look-up finds what QJsonObject::value finds, whatever place the key remembered.
TEST(JsonKeyTest, FindsWhatTheObjectHoldsWhereverTheKeyStands)
{
    const char *objects[] = {
        R"({"a": 1, "id": "10", "z": 2})",
        R"({"a": 1, "id": "11", "z": 2})",                     // the same place
        R"({"a": 1, "b": 0, "id": "12", "z": 2})",             // one place further
        R"({"id": "13"})",                                      // the remembered place is past the end
        R"({"a": 1, "b": 0, "z": 2})",                          // absent, another key at its place
        R"({"a": 1, "b": 0, "ic": 2})",                         // absent, a neighbour in its place
        R"({"a": 1, "b": 0, "idx": 3})",                        // absent, a longer key starting alike
        R"({"a": 1, "b": 0, "i": 4})",                          // absent, a shorter one
        R"({"a": 1, "b": 0, "\u00efd": 5})",                    // absent, a key that is not ASCII
        R"({"a": 1, "b": 0, "\u0069\u0064": "14"})",            // written with escapes
        R"({"a": 1, "b": 0, "id": null})",                      // present, null
        R"({"a": 1, "\u00e9t\u00e9": 0, "id": {"x": [1]}})",    // after a key that is not ASCII
        R"({})",
        R"({"a": 1, "b": 0, "id": "15", "\u00ff": 1})",
    };
    const JsonKey key("id");
    EXPECT_EQ(key.name(), QLatin1String("id"));
    for (int round = 0; round < 2; ++round) {
        for (const char *text : objects) {
            const QJsonObject object = parsed(text);
            const QJsonValue expected = object.value(QLatin1String("id"));
            EXPECT_EQ(key.in(object), expected) << text;
            EXPECT_EQ(key.in(object).type(), expected.type()) << text;
            EXPECT_EQ(key.isIn(object), object.contains(QLatin1String("id"))) << text;
        }
    }
}

// Threads reading objects of two kinds with one key find each object's own value: the
// place one thread remembers is only a hint to another.
TEST(JsonKeyTest, ThreadsSharingAKeyEachFindTheirObjectsValue)
{
    const QJsonObject front = parsed(R"({"id": 1, "z": 0})");
    const QJsonObject back = parsed(R"({"a": 0, "b": 0, "c": 0, "id": 2})");
    const JsonKey key("id");
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i) {
                const bool first = (i + t) % 2 == 0;
                if (key.in(first ? front : back).toInt() != (first ? 1 : 2))
                    ++wrong[size_t(t)];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
