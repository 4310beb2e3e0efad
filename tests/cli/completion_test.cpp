// The shells' completion scripts: written from the options themselves, they
// load in each shell and offer the subcommands, options and option values.
#include <cstdlib>

#include "cli_runner.h"

namespace lobecad::cli::testing {
namespace {

class Completion : public ::testing::Test {
 protected:
  headless::TempDirectory dir;

  // What bash's completion offers for the words, the last being completed.
  std::string bashOffers(const std::string& words) {
    // The script must already be in the directory, so a test runs the completion subcommand with
    // -o lobecad.bash before it calls this.
    const std::string script = (dir.path() / "lobecad.bash").string();
    // Bash's own variables are set by hand, as a Tab press would set them: "lobecad ana" makes two
    // words, so COMP_CWORD is 1 and points at "ana". The whole command stands in single quotes, so
    // words may hold double quotes but no single ones.
    const std::string command = "bash -c 'source " + script + "; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _lobecad; echo \"${COMPREPLY[*]}\"' > " +
                                (dir.path() / "offers").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string offers = testsupport::fileBytes(dir.path() / "offers");
    // echo ends its line with a newline, which is dropped so that the tests compare the bare
    // words.
    if (!offers.empty() && offers.back() == '\n') offers.pop_back();
    return offers;
  }
};

TEST_F(Completion, BashOffersSubcommandsOptionsAndValues) {
  const ProgramRun run = runLobecad({"completion", "bash", "-o", "lobecad.bash"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(bashOffers("lobecad ana"), "analyse analyze");
  EXPECT_EQ(bashOffers("lobecad sweep --cen"), "--centre --center");
  // The quoted empty string is an empty last word, so every value of the option is offered.
  EXPECT_EQ(bashOffers("lobecad analyse X.INP --format \"\""), "text csv json");
  EXPECT_EQ(bashOffers("lobecad new --units \"\""), "m cm ft in");
  EXPECT_EQ(bashOffers("lobecad optimise --meth"), "--method");
}

TEST_F(Completion, EveryShellLoadsItsScript) {
  for (const std::string shell : {"bash", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    const ProgramRun run = runLobecad({"completion", shell}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("lobecad"), std::string::npos);
    // A shell that is not installed skips only the load; its script has been generated and looked
    // at by then.
    if (std::system(("command -v " + shell + " >/dev/null 2>&1").c_str()) != 0) continue;
    testsupport::writeFileBytes(dir.path() / "script", run.out);
    // With -n the shell parses the script without running it, so a syntax error gives a nonzero
    // status.
    EXPECT_EQ(std::system((shell + " -n " + (dir.path() / "script").string()).c_str()), 0);
  }
  EXPECT_EQ(runLobecad({"completion", "tcsh"}, dir.path()).exitCode, 1);
}

}  // namespace
}  // namespace lobecad::cli::testing
