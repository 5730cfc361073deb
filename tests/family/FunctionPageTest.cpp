/*
 * Checks FunctionPageTabs against a table of page and type-code pairs, each with its two expected
 * tabs. Pages 0, 1, -5 and 99 all give {0, 0}.
 */
#include "family/FunctionPage.h"

#include <gtest/gtest.h>

TEST(FunctionPage, TabsOfEveryPage)
{
    struct Case
    {
        int page, typeCode;
        FunctionTabs tabs;
    };
    // Page 4 is the only page where the type code changes the result. Types 1 and 2 get {3, -1},
    // while types 3 and 6 get {0, 2}, the same as page 7.
    const Case cases[] = {
        {3, 2, {1, -1}}, {8, 1, {1, -1}}, {5, 7, {2, -1}}, {4, 1, {3, -1}},
        {4, 2, {3, -1}},                 // wired keyboard and mouse have a tab 3
        {4, 3, {0, 2}},  {4, 6, {0, 2}}, // others show what page 7 shows
        {2, 2, {0, 1}},  {6, 1, {0, 1}},  {7, 2, {0, 2}},  {1, 2, {0, 0}},
        {0, 1, {0, 0}},  {-5, 1, {0, 0}}, {99, 2, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FunctionPageTabs(c.page, c.typeCode), c.tabs) << c.page << "/" << c.typeCode;
}
