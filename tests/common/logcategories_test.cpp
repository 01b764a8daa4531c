/*
 * Checks for each log category its name and its default levels: warnings on, info and debug off. A
 * LogCapture switches debug on for as long as it lives.
 */
#include "common/logcategories.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace {

struct CategoryCase {
    // Kept as a function pointer, because each category is reached by calling its accessor.
    const QLoggingCategory& (*category)();
    const char* name;
};

const CategoryCase categories[] = {
    {appLog, "velmora.app"},        {audioLog, "velmora.audio"},         {filesLog, "velmora.files"},
    {remoteLog, "velmora.remote"},  {documentsLog, "velmora.documents"}, {updateCheckLog, "velmora.updatecheck"},
    {dialogLog, "velmora.dialogs"},
};

// Failures reach the log as it is; the rest only when the rules ask for it.
TEST(LogCategories, WarningsAreOnAndDebugOnlyWhenAskedFor)
{
    for (const CategoryCase& entry : categories) {
        const QLoggingCategory& category = entry.category();
        EXPECT_STREQ(category.categoryName(), entry.name);
        EXPECT_TRUE(category.isWarningEnabled()) << entry.name;
        EXPECT_FALSE(category.isInfoEnabled()) << entry.name;
        EXPECT_FALSE(category.isDebugEnabled()) << entry.name;
        {
            // The inner block ends the capture, so the check after it proves that the earlier
            // rules are back.
            LogCapture everything(entry.name);
            EXPECT_TRUE(category.isDebugEnabled()) << entry.name << " under velmora.*=true";
        }
        EXPECT_FALSE(category.isDebugEnabled()) << entry.name;
    }
}

} // namespace
