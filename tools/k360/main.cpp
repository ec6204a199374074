// k360: make, check and take apart .360 frame containers.
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/core/dialogs.h"
#include "platform/core/exceptions.h"
#include "tools/k360/commands.h"
#include "tools/k360/tool_dialogs.h"

namespace {

// One row of the command table. main compares Name with the first argument, prints Usage when help
// alone is asked for, and otherwise calls Run, whose result becomes the exit status of the
// process.
struct TCommand {
  const char* Name;
  // Printed with fputs, not as a printf format, so the per cent signs in a text such as
  // "[MARGIN%]" come out as written. fputs adds no line end, so each text has to finish with its
  // own.
  const char* Usage;
  // Gets the words after the command's name, without the name itself. It may return a status or
  // throw; main turns the exceptions it catches into a message and a status.
  int (*Run)(const TArgs& args);
};

// Searched from the top by main, which stops at the first equal name, so each name must appear
// once. A new command needs its entry here and, separately, its lines in kToolUsage, because that
// summary is not built from this table.
const TCommand kCommands[] = {
    {"pack",
     "usage: k360 pack -o OUT.360 INPUT... [--quality Q] [--fit WxH]\n"
     "                 [--rows R] [--start-row S] [--reverse]\n"
     "Packs image files into a .360 container, in the order given: JPEG, PNG and\n"
     "BMP, told apart by their content. A folder adds its .jpg, .jpeg, .png and\n"
     ".bmp files in natural order (frame_2 before frame_10).\n"
     "\n"
     "JPEG files are stored byte for byte as they are. PNG and BMP images are\n"
     "encoded with the project's JPEG compressor at quality Q. Transparent PNG\n"
     "pixels are laid on the viewer's background colour; 16-bit and palette PNG\n"
     "images are read as 8-bit colour.\n"
     "\n"
     "  --quality Q   JPEG quality, 1 to 100 (default 90); given, JPEG files are\n"
     "                encoded again too\n"
     "  --fit WxH     scales every frame to fit W x H pixels as the viewer fits\n"
     "                frames (aspect kept, each pixel the average of the area\n"
     "                it covers, never enlarged), and encodes it again\n"
     "  --rows R      cuts the frames, in the order given, into R rows\n"
     "                of equal length, the lowest row first (a camera raised\n"
     "                between turns); --rows 1 keeps one row whatever the names\n"
     "  --start-row S the row the viewer opens on (default 0, the lowest)\n"
     "  --reverse     the turntable turned the other way: the spin turns reversed\n"
     "\n"
     "Without --rows, inputs that lie in rows keep them, as the viewer reads them:\n"
     "one folder of row folders (a row each, in natural order), or files whose\n"
     "names all carry a row and a frame number (shoe_2_07.jpg). Every row must\n"
     "hold as many frames. A spin of several rows, or reversed, gets a trailer\n"
     "after its frames; one row as shot is packed as it always was.\n"
     "\n"
     "Every frame must decode without a warning. Frames of different sizes are\n"
     "packed, with a warning. OUT.360 is written only when every frame has\n"
     "passed; a failure leaves no file behind.\n",
     RunPack},
    {"info",
     "usage: k360 info FILE.360 [--fit WxH]\n"
     "       k360 info DIR [--fit WxH]\n"
     "Loads the container, or the folder's JPEG files, as the viewer does and\n"
     "lists its frames: stored bytes,\n"
     "size, components, progressive or not, warnings, and the memory the decoded\n"
     "frames take. Then what the viewer holds of every frame at natural size and\n"
     "fitted to its 640x480 view (or to WxH), told from the frames' headers.\n"
     "A spin in rows says its layout and its direction; a .360 whose trailer\n"
     "is ignored says why.\n",
     RunInfo},
    {"unpack",
     "usage: k360 unpack FILE.360 DIR [--bmp] [--fit WxH] [--force]\n"
     "Writes each frame to DIR as frame_NNN.jpg, its JPEG bytes as stored; with\n"
     "--bmp as frame_NNN.bmp, the decoded image exactly as the viewer holds it;\n"
     "with --fit too, as the viewer holds it fitted to WxH (aspect kept).\n"
     "\n"
     "DIR is a new or empty folder; one that holds files only with --force, and\n"
     "then its files of the frames' names are replaced. The frames are written\n"
     "beside DIR first and put in place when all are written: a failure leaves\n"
     "DIR as it was. A symbolic link is never written through.\n"
     "\n"
     "A spin in rows is written as row folders, DIR/row_0/frame_000.jpg and on,\n"
     "which k360 pack and the viewer read back as the same rows. Folders do not\n"
     "keep the start row or the direction: unpack says the pack options that\n"
     "give them back.\n",
     RunUnpack},
    {"verify",
     "usage: k360 verify FILE.360 [--fit WxH]\n"
     "       k360 verify DIR|FILE.jpg... [--fit WxH]\n"
     "Loads the container, a folder of JPEG files or the JPEG files given, as\n"
     "the viewer does (with --fit, decoding each frame\n"
     "at the size it has fitted to WxH). Exits 0 only when every frame decodes\n"
     "without a warning; otherwise says which frame failed and why. A .360\n"
     "whose trailer is ignored (damaged, or not fitting its frames) fails too.\n",
     RunVerify},
    {"thumbnail",
     "usage: k360 thumbnail [-s SIZE] IN.360|DIR OUT.png\n"
     "Writes frame 0 of the container, or of the folder's frames as the viewer\n"
     "reads them, as a PNG picture that fits SIZE x SIZE pixels (default 256),\n"
     "its aspect kept, never enlarged: the freedesktop thumbnailer contract. A\n"
     "spin whose frame 0 does not decode cleanly gives no picture.\n",
     RunThumbnail},
    {"export",
     "usage: k360 export -o OUT [--size WxH] [--seconds S] [--turns N]\n"
     "                  [--row R | --all-rows] [--bounce] [--reverse]\n"
     "                  [--quality Q] [--zoom] PATH...\n"
     "Writes the spin (a container, a folder or JPEG files, rows included, as\n"
     "the viewer opens them) as a video, an animated image or a web page, the\n"
     "kind told by OUT's ending:\n"
     "  .mp4   H.264 video, its index first, so that a page plays it at once\n"
     "  .webm  VP9 video\n"
     "  .webp  animated WebP, looping for ever\n"
     "  .gif   animated GIF, looping for ever, each frame's palette chosen\n"
     "  other  a folder holding an offline web page: index.html, embed.html\n"
     "         (the snippet for another page), the player spin.js and the\n"
     "         frames as images/NAME_RR_FF.jpg (rows and frames from 01, row\n"
     "         01 the lowest; NAME from the spin's name); it works opened\n"
     "         from the disk, with no server and no network\n"
     "\n"
     "The frames are decoded as the viewer fits them, on every core, once each.\n"
     "\n"
     "  --size WxH     fits the frames inside W x H, never enlarged (default\n"
     "                 1920x1080 for videos, 800x800 for animated images,\n"
     "                 1600x1600 for a web page); videos cut an odd last\n"
     "                 column or row\n"
     "  --seconds S    one turn of the row takes S seconds (default 4)\n"
     "  --turns N      plays the row N times (default 1)\n"
     "  --row R        plays row R, counted from 0, the lowest (default the\n"
     "                 row the viewer opens on); a web page opens on it\n"
     "  --all-rows     plays every row in turn, the lowest first\n"
     "  --bounce       turns there and back between the row's ends\n"
     "  --reverse      turns the other way than the spin does\n"
     "  --quality Q    1 (smallest) to 100 (best), default 80\n"
     "  --zoom         a web page: the full-size frames too, in zoom/, as\n"
     "                 the camera wrote them (turned upright if stored turned)\n"
     "\n"
     "OUT is written beside its name and put in place when whole: a failure\n"
     "or an interruption leaves nothing behind, and an older OUT as it was.\n"
     "A web page replaces only a folder that is empty or holds an index.html.\n"
     "On a terminal a line tells the frames done and the time left.\n",
     RunExport},
    {"fix",
     "usage: k360 fix [--centre] [--crop [MARGIN%]] [--level] [--white]\n"
     "               [--report] [--quality Q] -o OUT.360 PATH...\n"
     "Finds the object in every frame of the spin (a container, a folder or JPEG\n"
     "files, rows included, as the viewer opens them) against the background\n"
     "its frames' borders show, whatever its colour, and writes the spin\n"
     "corrected as a .360 of the same rows and direction, each frame encoded\n"
     "once. Each row is corrected on its own.\n"
     "\n"
     "  --centre       takes out the object's swing from side to side over the\n"
     "                 turn (an object standing off the turntable's axis),\n"
     "                 moving each frame by parts of a pixel; the side moved\n"
     "                 in takes the background's colour\n"
     "  --crop [M%]    cuts every frame of a row to the one box that holds the\n"
     "                 object in all of them, with a margin of M per cent of\n"
     "                 the box on each side (default 5%); the margin is\n"
     "                 written as its own word ending in %, or --crop=M\n"
     "  --level        evens the exposure: each frame's background and object\n"
     "                 brought to the levels of the row's median frame, with\n"
     "                 one gain per channel\n"
     "  --white        makes a near-white background pure white (255,255,255),\n"
     "                 with a soft edge to the object; what the object's\n"
     "                 outline holds, its own light parts too, is left as is\n"
     "  --report       writes nothing: prints for each row the swing found\n"
     "                 (pixels either side, and where in the turn the object\n"
     "                 stands furthest right), the spread of its frames'\n"
     "                 exposure and colour (range over the turn, in per cent\n"
     "                 of the median frame's) and the crop --crop would take\n"
     "  --quality Q    1 (smallest) to 100 (best), default 92\n"
     "\n"
     "A row whose frames show no background of one colour (an object filling\n"
     "the frame, a noisy or dark background; for --white, one not near white),\n"
     "of different sizes, or of a\n"
     "single frame (no turn to follow) is left uncorrected in what it cannot\n"
     "have, said in one line; the rest is still written. The frames are read\n"
     "and corrected on every core. OUT is written beside its name and put in\n"
     "place when whole.\n",
     RunFix},
};

// The summary shown for "k360 --help" alone. The exit statuses it promises are kept by the
// functions below: Fail returns 1 and UsageError returns 2, so changing either number also changes
// what scripts were told here.
const char kToolUsage[] =
    "usage: k360 COMMAND [ARGS]\n"
    "Makes, checks, takes apart and exports .360 turntable containers.\n"
    "\n"
    "commands:\n"
    "  pack -o OUT.360 INPUT...   JPEG, PNG, BMP files or folders into a container\n"
    "                             (--rows R: in rows)\n"
    "  info FILE.360|DIR          the frames and what the viewer will hold\n"
    "  unpack FILE.360 DIR        the frames as files (--bmp: as decoded)\n"
    "  verify FILE.360|DIR        exit 0 only when every frame decodes cleanly\n"
    "  thumbnail IN.360|DIR OUT.png\n"
    "                             frame 0 as a small PNG picture (-s SIZE)\n"
    "  export -o OUT PATH...      a video or an animated image (.mp4, .webm,\n"
    "                             .webp, .gif) of the turning spin, or an\n"
    "                             offline web page (any other OUT)\n"
    "  fix -o OUT.360 PATH...     the object centred and the frames cropped to it\n"
    "                             (--centre, --crop, --level, --white, --report)\n"
    "\n"
    "Frames and rows are counted from 0: frame 0 is the first, row 0 the lowest.\n"
    "k360 COMMAND --help tells more; k360 --version gives the version. An\n"
    "option's value follows it, or for a long option an = sign (--fit=640x480).\n"
    "\"--\" ends the options: the arguments after it are file names. Exit status:\n"
    "0 done, 1 a failed input, 2 wrong usage.\n";

// Matches the whole argument and its exact case: "-h" and "--help" count, "--Help" and "--help=x"
// do not.
bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// Reports a wrong command line and returns the status for it. With "pack" and "no input frames" it
// prints "k360 pack: no input frames" and then "Try 'k360 pack --help'."; with an empty command it
// prints "k360: ..." and points to "k360 --help" instead.
int UsageError(const std::string& command, const std::string& text) {
  // The space before the command is an argument of its own, so that an empty command leaves no gap
  // before the colon or before --help. stderr keeps the message out of output that is piped on.
  std::fprintf(stderr, "k360%s%s: %s\nTry 'k360%s%s --help'.\n", command.empty() ? "" : " ", command.c_str(),
               text.c_str(), command.empty() ? "" : " ", command.c_str());
  // Differs from the 1 of Fail, so a script can tell a mistyped command line from an input that
  // failed.
  return 2;
}

}  // namespace

// Stands outside the unnamed namespace because the commands call it from their own files, as
// RunPack does. It returns the status as well as printing, so a caller can end with "return
// Fail(...)" in one statement.
int Fail(const std::string& text) {
  // The text is passed as an argument, never as the format, since it often carries a file name and
  // that may contain a per cent sign.
  std::fprintf(stderr, "k360: %s\n", text.c_str());
  return 1;
}

// Names the output file that could not be written, which the exception alone is not asked for:
// RunPack passes options.Output. The result goes through Fail, so the status is 1 here too.
int FailWrite(const std::string& fileName, const EWriteError& failure) {
  // An error number of 0 means there is no system reason to quote, and strerror(0) would give a
  // text that reads like success, so a fixed phrase takes its place. The text is copied into a
  // string at once, because a later strerror call may overwrite its buffer.
  const std::string why = failure.Error() != 0 ? std::strerror(failure.Error()) : "the write stopped short";
  return Fail(fileName + ": cannot be written: " + why);
}

// Handles the calls that need no command first, then looks the first argument up in kCommands and
// runs the match. Every path returns a status: 0 for help and version, 2 for wrong usage, 1 for a
// caught failure, and otherwise whatever the command returned.
int main(int argc, char** argv) {
  // The title and the dialog sink are set before any argument is looked at, so a command finds
  // both in place when it starts.
  SetApplicationTitle("k360");
  SetDialogSink(ToolDialogSink);
  // Has to come before anything reads argv[1], which is no usable string when the program is
  // started without arguments.
  if (argc < 2) return UsageError("", "no command given");
  // Only a lone help word counts. "k360 --help pack" gets past this test, matches no command name
  // and ends as an unknown command.
  if (argc == 2 && IsHelp(argv[1])) {
    std::fputs(kToolUsage, stdout);
    return 0;
  }
  // Also taken only when it stands alone, and tested before the table because it is not a command.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("k360 %s\n", K360_VERSION);
    return 0;
  }
  for (const TCommand& command : kCommands) {
    // The name must match in full and in case: "Pack" or "pac" finds nothing.
    if (std::strcmp(argv[1], command.Name) != 0) continue;
    // argc is at least 2 here, so the range is valid; for "k360 info" both ends are equal and args
    // is empty, which the command itself has to refuse.
    TArgs args(argv + 2, argv + argc);
    // Help only when asked for alone: "k360 thumbnail --help out.png" is not
    // a request for help, and after "--" a file may be named --help.
    if (args.size() == 1 && IsHelp(args[0].c_str())) {
      // Goes to stdout with status 0, because help that was asked for is a result and not an
      // error. Returning here also means that Run is not called.
      std::fputs(command.Usage, stdout);
      return 0;
    }
    // Handlers are tried in the order written, so the specific types stand before the general
    // Exception. Moving that one up could take over cases that need another status or no message.
    try {
      return command.Run(args);
    } catch (const EUsage& e) {
      // Adds the command's name, so the hint leads to that command's own help. RunPack rethrows
      // EUsage past its std::exception handler for this reason: caught there, a wrong option would
      // end with status 1 instead of 2.
      return UsageError(command.Name, e.what());
    } catch (const EAbort&) {
      // Prints nothing, since a second message would repeat the first, but still reports failure.
      return 1;  // the store has said why
    } catch (const Exception& e) {
      return Fail(e.Message());
    } catch (const std::bad_alloc&) {
      // A failed allocation in the standard library arrives as this type, and is reported like
      // other failures instead of ending the program through an uncaught exception.
      return Fail("Out of memory");
    }
  }
  // Reached only when no name matched, since a match returns from inside the loop. The command
  // passed is empty because the mistyped word has no help of its own: "k360 pakc" prints "k360:
  // unknown command 'pakc'" and points to "k360 --help".
  return UsageError("", std::string("unknown command '") + argv[1] + "'");
}
