// kbc at a real terminal (see tests/support/terminal_session.h).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_kbc.h"
#include "tests/support/terminal_session.h"

namespace {

const std::string kPrompt = "Zadej jmeno vstupniho souboru :";

TEST(Terminal, TheAnswerTypedAtThePromptEndsWithEnter) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Crlf("A\n"));
  TerminalSession session(dir.Path());
  ASSERT_TRUE(session.Started());
  ASSERT_EQ(session.ShownUntil(kPrompt), kPrompt);
  session.Type("kb.txt\r");
  EXPECT_EQ(session.Status(), 0);
  // The terminal echoes the answer, and turns the LF of each CR LF into
  // CR LF again, and the LF that ends the located line on standard error.
  EXPECT_EQ(session.ShownUntil(""), kPrompt + "kb.txt\r\n" + "Varovani : Vyrok A neni v zadnem pravidle!\r\r\n" +
                                        "kb.txt:1: warning: Varovani : Vyrok A neni v zadnem pravidle!\r\n");
  EXPECT_EQ(ReadFile(dir / "kb.bz"),
            Crlf("\n\n\n\n\n 0 \nS\n 1 \n 0 \n 1 \nA\n 0  0  0  0  0 \n 1 \n 0 \n"));
}

}  // namespace
