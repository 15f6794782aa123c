#pragma once

#include <QStringList>

class TokenField;

// Decides which typed tokens a token field takes.
class TokenFieldDelegate
{
public:
    virtual ~TokenFieldDelegate() = default;

    // The tokens to add at `index` in place of the ones typed (commas, Return or leaving
    // the field made them).
    virtual QStringList tokenFieldShouldAddTokens(TokenField *tokenField, const QStringList &tokens, int index) = 0;
};
