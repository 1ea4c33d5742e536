#pragma once
// The page tables of the two detail windows, page after page in the order of each window's page
// stack: the Common Detail window's 8 pages of 41 entries (at most 40 read) and the Part Detail
// window's 7 pages of 24 entries. Every Part Detail address is relative to the window's part.

#include "detailpages/TPageItem.h"

#include <array>

inline constexpr int kCommonDetailPageCount = 8;
inline constexpr int kCommonDetailPageSize = 41;
inline constexpr int kCommonDetailPageLimit = 40;
inline constexpr int kPartDetailPageCount = 7;
inline constexpr int kPartDetailPageSize = 24;
inline constexpr int kPartDetailPageLimit = 24;

extern const std::array<std::array<TPageItem, kCommonDetailPageSize>, kCommonDetailPageCount> kCommonDetailPages;
extern const std::array<std::array<TPageItem, kPartDetailPageSize>, kPartDetailPageCount> kPartDetailPages;
