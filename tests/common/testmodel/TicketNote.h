/*
 * A member added to TicketNote needs a default initializer, since inherited constructors take no
 * argument for it.
 */
#pragma once

#include "TicketNoteBase.h"

class TicketNote : public TicketNoteBase
{
public:
    using TicketNoteBase::TicketNoteBase;
};
