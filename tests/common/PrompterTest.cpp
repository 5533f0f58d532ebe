/*
 * Checks that OnceOnlyPrompter shows each distinct message through the wrapped prompter only once.
 */
#include <gtest/gtest.h>

#include "common/Prompter.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

TEST(OnceOnlyPrompter, ShowsEachMessageOnceAndAnswersRepeatsItself)
{
    testing::ScriptedPrompter shown;
    shown.answers = {PromptAnswer::Cancel, PromptAnswer::Cancel};
    OnceOnlyPrompter once(shown);
    EXPECT_EQ(once.error("Invalid config tag=Name"), PromptAnswer::Cancel);
    // The repeat answers Ok and uses up no scripted answer, so the second Cancel goes to the
    // "Other" message.
    EXPECT_EQ(once.error("Invalid config tag=Name"), PromptAnswer::Ok);
    EXPECT_EQ(once.error("Invalid config tag=Other"), PromptAnswer::Cancel);
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"Invalid config tag=Name", "Invalid config tag=Other"}));
}

}  // namespace
}  // namespace tarvex
