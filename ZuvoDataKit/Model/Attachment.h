#pragma once

#include "AttachmentBase.h"

class Attachment : public AttachmentBase
{
public:
    using AttachmentBase::AttachmentBase;
};
