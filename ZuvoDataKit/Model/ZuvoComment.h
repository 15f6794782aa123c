#pragma once

#include "ZuvoCommentBase.h"

class ZuvoComment : public ZuvoCommentBase
{
public:
    using ZuvoCommentBase::ZuvoCommentBase;
};
