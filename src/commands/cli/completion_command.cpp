/*
 * Writes shell completion scripts from the program's own CLI11 definitions. commandWords walks the
 * subcommands once and reduces them to CommandWords and OptionWords, and one writer per shell
 * turns that list into text, so a new option needs no change here. Descriptions and type names
 * carry the rest: plain makes a description fit for a quoted shell string, and the wording of an
 * option's type name decides whether its value completes from a list, from file names or not at
 * all.
 */
#include "cli/completion_command.h"

#include <sstream>

#include "cli/output_file.h"

namespace lobecad::cli {

namespace {

// What the scripts need to know of one option. The writers test choices first, then file, then
// takesValue, so an option with a list of choices is completed from that list whatever the other
// fields say.
struct OptionWords {
  std::vector<std::string> names;  // "--frequency", "-f"
  std::string description;         // its first sentence, without quotes
  bool takesValue = false;
  std::vector<std::string> choices;  // the values of a type name such as text|csv|json
  bool file = false;                 // a file name is its value
};

struct CommandWords {
  std::vector<std::string> names;  // the name, then its aliases
  std::string description;
  std::vector<OptionWords> options;
  bool takesFile = false;  // a positional: a design file or deck
};

// Shell texts are quoted with single quotes; the descriptions lose those, and
// the brackets and colons that zsh's option lists reserve.
std::string plain(const std::string& text) {
  // Keeps the text up to the first "; ", or all of it if there is none. Colons become commas, so
  // "LOW:HIGH, as 144:146" turns into "LOW,HIGH, as 144,146"; quotes, brackets, backslashes,
  // backticks and dollar signs are dropped.
  std::string out;
  for (const char c : text.substr(0, text.find("; "))) {
    if (c == ':') {
      out += ',';
      continue;
    }
    if (c == '\'' || c == '"' || c == '[' || c == ']' || c == ':' || c == '\\' || c == '`' || c == '$') continue;
    out += c;
  }
  // Measured after the dropping: anything longer than 70 characters is cut to 67 and three dots,
  // which makes 70 again.
  return out.size() > 70 ? out.substr(0, 67) + "..." : out;
}

// Splits a type name such as "inp|yagi" into its values; one without a bar has none. CLI11 appends
// a validator's description to the type name after a colon, so the text is cut at the first blank,
// colon or equals sign before splitting.
std::vector<std::string> choicesOf(const std::string& typeName) {
  std::vector<std::string> choices;
  if (typeName.find('|') == std::string::npos) return choices;
  std::stringstream in(typeName.substr(0, typeName.find_first_of(" :=")));
  for (std::string item; std::getline(in, item, '|');) choices.push_back(item);
  return choices;
}

std::vector<CommandWords> commandWords(const CLI::App& program) {
  std::vector<CommandWords> commands;
  // The filter that accepts everything matters: without one CLI11 returns only the subcommands
  // found on the parsed command line, not all that are defined.
  for (const CLI::App* sub : program.get_subcommands([](const CLI::App*) { return true; })) {
    CommandWords c;
    c.names.push_back(sub->get_name());
    for (const std::string& alias : sub->get_aliases()) c.names.push_back(alias);
    c.description = plain(sub->get_description());
    for (const CLI::Option* option : sub->get_options()) {
      // A positional has no option name to offer, so it only marks the command as taking a file;
      // what kind of word it expects is not looked at.
      if (option->get_positional()) {
        c.takesFile = true;
        continue;
      }
      OptionWords o;
      for (const std::string& name : option->get_lnames()) o.names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) o.names.push_back("-" + name);
      o.description = plain(option->get_description());
      // Flags such as --force expect no items, so they come out false and the word after them is
      // completed as usual.
      o.takesValue = option->get_items_expected_max() > 0;
      o.choices = choicesOf(option->get_type_name());
      o.file = option->get_type_name().find("FILE") != std::string::npos;
      c.options.push_back(o);
    }
    commands.push_back(c);
  }
  return commands;
}

std::string joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : between) + w;
  return text;
}

// Every subcommand's names, aliases included.
std::vector<std::string> allNames(const std::vector<CommandWords>& commands) {
  std::vector<std::string> all;
  for (const CommandWords& c : commands) all.insert(all.end(), c.names.begin(), c.names.end());
  return all;
}

// The script takes the first word before the cursor that does not begin with a dash as the
// subcommand. While there is none it offers the subcommand names; after that a case arm per
// subcommand sets its options and handles the word that follows one of them.
std::string bashScript(const std::vector<CommandWords>& commands) {
  const std::vector<std::string> all = allNames(commands);
  std::string s =
      "# bash completion for lobecad, written by \"lobecad completion bash\"\n"
      "_lobecad() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} sub= w\n"
      "  for w in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
      "    case $w in -*) ;; *) sub=$w; break ;; esac\n"
      "  done\n"
      "  if [[ -z $sub ]]; then\n"
      "    COMPREPLY=($(compgen -W \"" +
      joined(all) +
      " --help --version\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  local opts=\n"
      "  case $sub in\n";
  for (const CommandWords& c : commands) {
    std::vector<std::string> words;
    std::string values;
    for (const OptionWords& o : c.options) {
      words.insert(words.end(), o.names.begin(), o.names.end());
      // Each arm matches the word before the cursor and returns, so the option names and file
      // names at the end of the script are not offered as its value. A plain value gets an arm
      // with nothing but the return, and a flag gets none.
      if (!o.choices.empty())
        values += "      " + joined(o.names, "|") + ") COMPREPLY=($(compgen -W \"" + joined(o.choices) +
                  "\" -- \"$cur\")); return ;;\n";
      else if (o.file)
        values += "      " + joined(o.names, "|") + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
      else if (o.takesValue)
        values += "      " + joined(o.names, "|") + ") return ;;\n";
    }
    s += "    " + joined(c.names, "|") + ")\n      opts=\"" + joined(words) + "\"\n";
    if (!values.empty()) s += "      case $prev in\n" + values + "      esac\n";
    s += "      ;;\n";
  }
  s += "  esac\n"
       "  if [[ $cur == -* ]]; then\n"
       "    COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
       "  else\n"
       "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
       "  fi\n"
       "}\n"
       "complete -o filenames -o bashdefault -F _lobecad lobecad\n";
  return s;
}

std::string zshScript(const std::vector<CommandWords>& commands) {
  std::string s =
      "#compdef lobecad\n"
      "# zsh completion for lobecad, written by \"lobecad completion zsh\"\n"
      "_lobecad() {\n"
      "  local -a subcommands\n"
      "  subcommands=(\n";
  for (const CommandWords& c : commands)
    for (const std::string& name : c.names) s += "    '" + name + ":" + c.description + "'\n";
  // Past the subcommand's name, the script drops "lobecad" from words and lowers CURRENT by one to
  // match, so that _arguments sees the subcommand as the command and counts its arguments from
  // there.
  s += "  )\n"
       "  if (( CURRENT == 2 )); then\n"
       "    _describe 'subcommand' subcommands\n"
       "    return\n"
       "  fi\n"
       "  local sub=$words[2]\n"
       "  words=(${words[2,-1]})\n"
       "  (( CURRENT-- ))\n"
       "  case $sub in\n";
  for (const CommandWords& c : commands) {
    s += "    " + joined(c.names, "|") + ")\n      _arguments";
    for (const OptionWords& o : c.options) {
      // Each name gets an entry of its own with the same description and value, in the form
      // '--name[description]:value:(a b)'. The brackets and colons are syntax here, which is why
      // plain takes them out of the description.
      for (const std::string& name : o.names) {
        s += " \\\n        '" + name + "[" + o.description + "]";
        if (!o.choices.empty())
          s += ":value:(" + joined(o.choices) + ")";
        else if (o.file)
          s += ":file:_files";
        else if (o.takesValue)
          s += ":value:";
        s += "'";
      }
    }
    if (c.takesFile) s += " \\\n        '*:file:_files'";
    s += "\n      ;;\n";
  }
  s += "  esac\n"
       "}\n"
       "_lobecad \"$@\"\n";
  return s;
}

// The script begins by turning file names off for the whole command with -f, then turns them on
// again with -F for the subcommands that take a file.
std::string fishScript(const std::vector<CommandWords>& commands) {
  const std::vector<std::string> all = allNames(commands);
  std::string s =
      "# fish completion for lobecad, written by \"lobecad completion fish\"\n"
      "complete -c lobecad -f\n";
  for (const CommandWords& c : commands)
    for (const std::string& name : c.names)
      s += "complete -c lobecad -n '__fish_use_subcommand' -a " + name + " -d '" + c.description + "'\n";
  for (const CommandWords& c : commands) {
    const std::string when = "-n '__fish_seen_subcommand_from " + joined(c.names) + "'";
    if (c.takesFile) s += "complete -c lobecad " + when + " -F\n";
    for (const OptionWords& o : c.options) {
      std::string line = "complete -c lobecad " + when;
      // The second character tells long names from short ones: "--output" becomes "-l output" and
      // "-o" becomes "-s o". All names go on one line, so fish treats them as one option.
      for (const std::string& name : o.names)
        line += (name[1] == '-' ? " -l " + name.substr(2) : " -s " + name.substr(1));
      // In fish -x asks for a value and shuts out file names, while -r -F asks for one and offers
      // them.
      if (!o.choices.empty())
        line += " -x -a '" + joined(o.choices) + "'";
      else if (o.file)
        line += " -r -F";
      else if (o.takesValue)
        line += " -x";
      s += line + " -d '" + o.description + "'\n";
    }
  }
  (void)all;
  return s;
}

struct CompletionOptions {
  std::string shell;
  OutputTarget target;
  const CLI::App* program = nullptr;  // whose subcommands the script completes
};

void run(const CompletionOptions& o, Streams& streams) {
  checkOutputTarget(o.target);
  const std::vector<CommandWords> commands = commandWords(*o.program);
  // The parser lets only bash, zsh and fish through, so the last branch is fish.
  const std::string script = o.shell == "bash"  ? bashScript(commands)
                             : o.shell == "zsh" ? zshScript(commands)
                                                : fishScript(commands);
  writeOutput(o.target, script, streams.out);
}

}  // namespace

void addCompletionCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, o] =
      addSubcommand(program, chosen, "completion",
                    "The completion script of a shell (bash, zsh or fish); make install puts all three in place", run);
  // Only the pointer is kept here; the subcommands are read when run makes the script, so those
  // added after this one are included too.
  o.program = &program;
  // The validator's description is emptied because CLI11 would append it to the type name in the
  // help, which already lists the three shells.
  command.add_option("shell", o.shell, "bash, zsh or fish")
      ->required()
      ->check(CLI::IsMember({"bash", "zsh", "fish"}).description(""))
      ->type_name("bash|zsh|fish");
  command.add_option("-o,--output", o.target.path, "Write the script to FILE")->type_name("FILE");
  command.add_flag("--force", o.target.force, "Write over an existing output file");
}

}  // namespace lobecad::cli
