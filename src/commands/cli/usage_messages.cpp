/*
 * Rewords the option parser's exceptions as short messages for the user, and gives the subcommands
 * their shared flags. usageMessage tests the exception's type and then matches the parser's
 * English text literally, cutting out names and values by position. A branch whose expected
 * wording is absent falls through to the end, where the parser's own text is returned, so a
 * changed wording loses the rewrite without failing. Unknown options and subcommands pass through
 * closestName, and withGuess appends the guess when there is one.
 */
#include "cli/usage_messages.h"

#include <algorithm>
#include <cctype>

#include "cli/run_settings.h"

namespace lobecad::cli {

namespace {

// Edits between two names, a swap of neighbours counting as one.
std::size_t editDistance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i letters of a and the first j of b; row and column
  // 0 are the cost of deleting or inserting everything.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // The last two letters are the same pair swapped: "fiel" against "file" reaches d[2][2] + 1
      // = 1, where plain edits would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

// The option names of a command as they are typed: "--centre", "-f".
std::vector<std::string> optionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::vector<std::string> commandNames(const CLI::App& program, bool withAliases = true) {
  std::vector<std::string> names;
  // The filter that accepts everything matters: without a filter CLI11 returns the subcommands
  // parsed so far, not those defined.
  for (const CLI::App* sub : program.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(sub->get_name());
    if (withAliases)
      for (const std::string& alias : sub->get_aliases()) names.push_back(alias);
  }
  return names;
}

std::string listOf(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string withGuess(const std::string& message, const std::string& guess) {
  return guess.empty() ? message : message + " (did you mean " + guess + "?)";
}

// The part of a parser message after "NAME: ".
std::string afterName(const std::string& text) {
  // Cuts at the first ": ", so a typed value that contains one itself stays whole; text without a
  // name comes back unchanged.
  const std::size_t colon = text.find(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Empty when the text has no ": ", which usageMessage tests before it builds a message on the
// name.
std::string nameOf(const std::string& text) {
  const std::size_t colon = text.find(": ");
  return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

std::string extrasMessage(const CLI::App& program, const CLI::App* command) {
  const std::vector<std::string> extras = command ? command->remaining() : program.remaining();
  if (extras.empty()) return "unexpected arguments";
  const std::string& first = extras.front();
  // A dash before a digit or a point is a negative number, "-5" or "-.5", and a lone "-" is a
  // plain argument; none of them is reported as an unknown option.
  if (first.size() > 1 && first[0] == '-' && !std::isdigit(static_cast<unsigned char>(first[1])) && first[1] != '.') {
    // "--sede=4" is looked up as "--sede"; without "=" the whole word is kept.
    const std::string name = first.substr(0, first.find('='));
    return withGuess("unknown option " + name, closestName(name, optionNames(command ? *command : program)));
  }
  if (!command) return withGuess("unknown subcommand \"" + first + "\"", closestName(first, commandNames(program)));
  return "\"" + first + "\" is one argument too many";
}

}  // namespace

std::string closestName(const std::string& typed, const std::vector<std::string>& names) {
  std::string best;
  // One more than the largest score accepted. The comparison is strict, so the first of equally
  // close names wins.
  std::size_t bestDistance = 3;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(typed, name);
    // Leading dashes do not count towards the three letters a begun name needs: "--fre" qualifies
    // for "--frequency", "--fr" does not.
    const std::size_t dashes = name.find_first_not_of('-');
    // A name begun, "--freq" for "--frequency", is as good as a slip.
    const bool begun =
        typed.size() >= dashes + 3 && name.size() > typed.size() && name.compare(0, typed.size(), typed) == 0;
    const std::size_t score = begun ? 1 : distance;
    // One edit is allowed per three characters of the name, dashes included: a name of 3 to 5
    // characters allows one, from 6 on two, and a shorter one must match exactly.
    if (score < bestDistance && score * 3 <= name.size()) {
      best = name;
      bestDistance = score;
    }
  }
  return best;
}

// Walks the subcommands that exist at the time of the call, so it must run after they are all
// defined. Their flags write to the same RunSettings fields, whichever subcommand is parsed.
void addCommonOptions(CLI::App& program) {
  RunSettings& settings = runSettings();
  for (CLI::App* sub : program.get_subcommands([](CLI::App*) { return true; })) {
    sub->add_flag("-q,--quiet", settings.quiet, "No progress line and no warnings on standard error");
    if (sub->get_name() == "completion") continue;
    if (sub->get_name() != "import" && sub->get_name() != "new")
      sub->add_flag("--strict", settings.strict,
                    "Refuse a design file whose numbers have text after them (\"31.4ft\"), instead of reading "
                    "the number with a warning");
  }
}

std::string usageMessage(const CLI::ParseError& error, const CLI::App& program, const CLI::App* command,
                         const std::vector<std::string>& arguments) {
  const std::string text = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) return extrasMessage(program, command);
  if (dynamic_cast<const CLI::RequiredError*>(&error) && !command && text.rfind("A subcommand", 0) == 0) {
    // A subcommand that is not one, "lobecad analyse2 ...", is read as a
    // positional the program has no room for.
    if (!arguments.empty() && !arguments.front().empty() && arguments.front()[0] != '-')
      return withGuess("unknown subcommand \"" + arguments.front() + "\"",
                       closestName(arguments.front(), commandNames(program)));
    // Guesses consider aliases too, but this list leaves them out so that each command appears
    // once.
    return "name a subcommand: " + listOf(commandNames(program, false));
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    // The 10 skipped below is the length of " excludes ": "--a excludes --b" becomes "give --a or
    // --b, not both".
    const std::size_t at = text.find(" excludes ");
    if (at != std::string::npos) return "give " + text.substr(0, at) + " or " + text.substr(at + 10) + ", not both";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    const std::string name = nameOf(text);
    const std::string rest = afterName(text);
    if (rest.rfind("At Most ", 0) == 0) {
      // The count received is the last word: "--seed: At Most 1 required but received 2" gives
      // "--seed is given 2 times; give it once".
      const std::size_t received = rest.rfind(' ');
      return name + " is given " + rest.substr(received + 1) + " times; give it once";
    }
    if (text.rfind("Expected ", 0) == 0) {
      // Here the name stands inside the sentence: "Expected exactly 1 arguments to --seed, got 0"
      // yields "--seed" from between " to " and the comma.
      const std::size_t to = text.find(" to ");
      const std::size_t comma = text.find(',', to);
      if (to != std::string::npos && comma != std::string::npos)
        return text.substr(to + 4, comma - to - 4) + " needs a value";
    }
    if (!name.empty()) return name + " needs a value";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error)) {
    if (text.rfind("Could not convert: ", 0) == 0) {
      // 19 is the length of the prefix just matched; "--seed = abc" is left and splits at " = ".
      const std::string item = text.substr(19);
      const std::size_t equals = item.find(" = ");
      if (equals != std::string::npos)
        return item.substr(0, equals) + ": \"" + item.substr(equals + 3) + "\" is not a whole number";
    }
    if (text.find("too many inputs for a flag") != std::string::npos) return nameOf(text) + " takes no value";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error)) {
    const std::string name = nameOf(text);
    const std::string rest = afterName(text);
    if (rest.rfind("Value ", 0) == 0 && rest.find(" not in range ") != std::string::npos) {
      const std::size_t at = rest.find(" not in range ");
      const std::string value = rest.substr(6, at - 6);
      // The range check refuses text that is no number with the same words as a number out of
      // range. Anything besides signs and digits, such as "abc" or "2.5", is therefore told apart
      // here.
      if (value.empty() || value.find_first_not_of("+-0123456789") != std::string::npos)
        return name + ": \"" + value + "\" is not a whole number";
      return name + ": " + value + " is not within " + rest.substr(at + 14);
    }
    const std::size_t notIn = rest.find(" not in {");
    if (notIn != std::string::npos && rest.back() == '}') {
      // Drops the 9 characters of " not in {" and the closing brace: "x not in {a,b}" has 14
      // characters, and 14 - 1 - 10 = 3 leaves "a,b".
      std::string choices = rest.substr(notIn + 9, rest.size() - notIn - 10);
      // Commas become spaces and each space then becomes ", ", so "a,b" reads "a, b"; this relies
      // on choices that hold no space themselves.
      std::replace(choices.begin(), choices.end(), ',', ' ');
      std::string list;
      for (std::size_t i = 0; i < choices.size(); ++i)
        list += choices[i] == ' ' ? std::string(", ") : std::string(1, choices[i]);
      return name + ": \"" + rest.substr(0, notIn) + "\" is not one of " + list;
    }
  }
  std::string message = text;
  // The cast to unsigned char is needed because tolower is undefined for a negative char, as in
  // UTF-8 text.
  if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  return message;
}

}  // namespace lobecad::cli
