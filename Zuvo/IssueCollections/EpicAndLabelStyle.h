#pragma once

// The look of a chip: its normal look, or the one it takes on a selected card.
enum class EpicAndLabelStyle { normal, selected };
