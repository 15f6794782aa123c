#pragma once

#include "PersistenceError.h"
#include "Result.h"

#include <QString>

// Why a finder or reader of the entity classes gave up. Parsing is a refused JSON object
// (a required key missing or of another type); Store is a fetch that failed, which stops
// the import so that nothing is created twice; Custom carries ready-made texts.
struct ImportError
{
    enum class Code { Parsing, Store, Custom };

    Code code = Code::Parsing;
    QString title;
    QString description;

    static ImportError parsing();
    // Logs the store's message, which is for the log only.
    static ImportError store(const PersistenceError &error);
    static ImportError custom(QString title, QString description);

    bool isParsing() const { return code == Code::Parsing; }
    bool isStore() const { return code == Code::Store; }
};

template <class T>
using ImportResult = Result<T, ImportError>;
