/*
 * Builds the report of a design's sweep as plain text or as a PDF. Parsing fills the options and
 * checks the header and paper; the run then refuses a missing centre or a wrong file type before
 * it loads the design and sweeps it. Text lines come first in both forms: the PDF sets them on
 * pages and adds the two charts, the text form prints them one by one. The output is assembled
 * whole in memory and written once, and a stopped sweep is reported after that.
 */
#include "cli/report_command.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "cli/chart_data.h"
#include "cli/command_error.h"
#include "cli/model_options.h"
#include "cli/sweep_study.h"
#include "draw/paper.h"
#include "draw/text_pages.h"
#include "formats/report_text.h"

namespace lobecad::cli {

namespace {

// The help and the error text spell out 60 themselves, so all three change together.
constexpr std::size_t headerLength = 60;

struct ReportOptions {
  std::string design;
  SweepOptions sweep;
  std::string header;
  OutputTarget target;
  draw::Paper paper = draw::Paper::a4;
};

// The report's date: now, or the moment SOURCE_DATE_EPOCH names, so that a
// build can make the same report twice.
core::CalendarTime reportTime() {
  // An empty value, trailing text or a negative number falls through to the local time. The
  // variable is read as UTC, so the time zone can't alter the report: 86400 gives 2 January 1970,
  // 00:00:00. The struct counts years from 1900 and months from 0, hence the two additions.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end && *end == '\0' && seconds >= 0) {
      const std::time_t t = static_cast<std::time_t>(seconds);
      std::tm utc{};
      gmtime_r(&t, &utc);
      return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
    }
  }
  return core::localCalendarTime(std::time(nullptr));
}

bool isPdf(const std::string& path) {
  const auto format = draw::pictureFormatOf(path);
  return format && *format == draw::PictureFormat::pdf;
}

void run(const ReportOptions& o, Streams& streams) {
  // Zero stands for a centre that was not given; the parser itself doesn't insist on one.
  if (o.sweep.centre == 0)
    throw CommandError(ExitCode::usage, "report",
                       "--centre is required: the report's VSWR is taken against the normalized resistance there");
  // Stays empty for standard output and for a file without a picture extension, and both get the
  // text form. Past the next check a value here can only mean PDF.
  const auto format = o.target.toStandardOutput() ? std::nullopt : draw::pictureFormatOf(o.target.path);
  if (format && !isPdf(o.target.path))
    throw CommandError(ExitCode::usage, o.target.path, "a report is written as text or as .pdf");
  checkOutputTarget(o.target);
  const LoadedDesign d = loadDesign(o.design, streams.in);
  const SweepStudy study = runSweepStudy(d, o.sweep);
  // The lines below read the reference, so a stop that left none is raised now and not after the
  // output.
  if (!study.reference) raiseIfStopped(study, o.sweep);

  formats::ReportInput input{
      d.design,  d.fileName, o.header, reportTime(), study.reference->frequency, study.reference->normalizedResistance,
      study.rows};
  std::vector<std::string> lines = formats::reportLines(input);
  // The induced-EMF report is the screens' printout, line for line.
  if (o.sweep.model.model != engine::AnalysisModel::emf) {
    lines.insert(lines.begin(), "Model: " + modelDescription(o.sweep.model));
  }
  std::string bytes;
  if (format) {
    std::vector<draw::Page> pages = draw::textPages(lines, "LOBECAD report of " + d.where);
    pages.push_back(sweepSmithChart(d, study, o.sweep));
    pages.push_back(sweepFrequencyPlot(d, study, o.sweep));
    // A rendering failure is reported against the output file, as a system error and not as a
    // usage one.
    try {
      bytes = draw::renderPicture(draw::PictureFormat::pdf, draw::onPaper(pages, o.paper));
    } catch (const std::runtime_error& e) {
      throw CommandError(ExitCode::system, o.target.path, e.what());
    }
  } else {
    for (const std::string& line : lines) bytes += printableText(line) + "\n";
  }
  writeOutput(o.target, bytes, streams.out);
  // A stopped sweep with a reference still gets its report written; the error follows it.
  raiseIfStopped(study, o.sweep);
}

}  // namespace

void addReportCommand(CLI::App& program, CommandAction& chosen) {
  const auto [command, options] = addSweepSubcommand(
      program, chosen, "report",
      "The printed report of the design and its sweep, as text, or as a PDF with the Smith chart and the plot", run);
  // The shared sweep option is described anew because this command can't do without it. CLI11
  // throws if no option has that name, so it must be registered first.
  command.get_option("--centre")
      ->description(
          "A swept frequency as the centre, required: the report's VSWR is taken against the normalized resistance "
          "there");
  command
      .add_option_function<std::string>(
          "--header",
          [header = &options.header](const std::string& text) {
            *header = text;
            std::transform(header->begin(), header->end(), header->begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
          },
          "A header line for the report, up to 60 characters (upper-cased, as the screen does)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // An empty string means accepted. Both tests see the text as typed, before the
            // callback upper-cases it.
            if (text.size() > headerLength) return "the header has more than 60 characters";
            if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 32 || c > 126; }))
              return "the header holds characters other than printable ASCII";
            return {};
          },
          ""))
      ->type_name("TEXT");
  command
      .add_option("-o,--output", options.target.path,
                  "Write the report to FILE (text), or to FILE.pdf with the "
                  "Smith chart and the plot on their own pages")
      ->type_name("FILE")
      ->check(fileNameValidator());
  command.add_flag("--force", options.target.force, "Write over an existing output file");
  // Only the PDF branch reads the paper; a text report ignores it.
  command
      .add_option_function<std::string>(
          "--paper",
          [paper = &options.paper](const std::string& name) {
            *paper = name == "letter" ? draw::Paper::letter : draw::Paper::a4;
          },
          "The PDF's paper, every page the same: a4 or letter")
      ->check(CLI::IsMember({"a4", "letter"}).description(""))
      ->type_name("a4|letter")
      ->default_str("a4");
}

}  // namespace lobecad::cli
