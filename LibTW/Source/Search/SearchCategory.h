// What a search looks for, and the messages of queries and results.
//
// 'addr' searches the query's text in the place and address layers; the
// point-of-interest categories each stand for a fixed list of classes of the
// point-of-interest layers; 'locs' for all nine lists.
#pragma once

#include "NBroadcaster.h"

#include <cstdint>

using SearchCategory = uint32_t;
inline constexpr SearchCategory kSearchCategoryAddress = 'addr';
inline constexpr SearchCategory kSearchCategoryPlaces = 'plac';
inline constexpr SearchCategory kSearchCategoryRecreation = 'recr';
inline constexpr SearchCategory kSearchCategoryServices = 'serv';
inline constexpr SearchCategory kSearchCategoryShopping = 'shop';
inline constexpr SearchCategory kSearchCategoryTransport = 'tran';
inline constexpr SearchCategory kSearchCategoryLodging = 'lodg';
inline constexpr SearchCategory kSearchCategoryAttractions = 'attr';
inline constexpr SearchCategory kSearchCategoryFood = 'food';
inline constexpr SearchCategory kSearchCategoryGovernment = 'govn';
inline constexpr SearchCategory kSearchCategoryAllLocations = 'locs';

using SearchMessage = NBroadcastMsg;
// From a query whose caller announces a change; the argument is the query.
inline constexpr SearchMessage kMsgSearchQueryModified = 'sqmd';
// From a result after each batch of items; the argument is the result.
inline constexpr SearchMessage kMsgSearchResultsUpdated = 'srup';
