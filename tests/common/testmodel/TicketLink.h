/*
 * TicketLink inherits TicketLinkBase's constructors; its copy and move ones are implicit instead.
 */
#pragma once

#include "TicketLinkBase.h"

class TicketLink : public TicketLinkBase
{
public:
    using TicketLinkBase::TicketLinkBase;
};
