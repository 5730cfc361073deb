/*
 * Maps a function page to its tab pair; page 4 becomes page 7 unless the type code is 1 or 2.
 */
#include "family/FunctionPage.h"

FunctionTabs FunctionPageTabs(int page, int typeCode)
{
    if (page == 4 && typeCode != 1 && typeCode != 2)
        page = 7;
    switch (page) {
    case 3:
    case 8:
        return {1, -1};
    case 5:
        return {2, -1};
    case 4:
        return {3, -1};
    case 2:
    case 6:
        return {0, 1};
    case 7:
        return {0, 2};
    default:
        return {0, 0};
    }
}
