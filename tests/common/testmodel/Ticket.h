/*
 * Ticket takes its construction and behaviour from TicketBase, overriding nothing.
 */
#pragma once

#include "TicketBase.h"

class Ticket : public TicketBase
{
public:
    using TicketBase::TicketBase;
};
