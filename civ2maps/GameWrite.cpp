/*
 * Turns a command's operands and flags into a GameTarget and carries out its closing write.
 * parseGameTarget serves commands that take --dry-run, and gameTarget serves those that do not.
 * finishWrite checks and writes OUT before it prints anything, so a throw from requireGameTarget
 * or writeGame leaves the stream untouched.
 */
#include "GameWrite.h"

#include "OverwriteGuard.h"
#include "WriteFile.h"

const OptionSpec DRY_RUN_OPTION{"--dry-run", false, false,
                                "    --dry-run        list the tiles that would change and write nothing (OUT\n"
                                "                     may then be left out)\n"};

GameTarget parseGameTarget(const Arguments& args, const CommandSpec& command)
{
    const bool dryRun = args.given(DRY_RUN_OPTION.name);
    if (!dryRun && args.operands.size() < 2)
        throw UsageError(command.missingOperands);
    // Reached only on a dry run given FILE alone: OUT stays "" and requireSameKind is skipped,
    // since there is no second file to compare.
    if (args.operands.size() < 2)
        return GameTarget{args.operands[0], "", dryRun, args.given(FORCE_OPTION.name)};
    GameTarget target = gameTarget(args, args.operands[0], args.operands[1]);
    // gameTarget always sets dryRun to false, so the flag read above is put back here.
    target.dryRun = dryRun;
    return target;
}

GameTarget gameTarget(const Arguments& args, const std::string& file, const std::string& out)
{
    requireSameKind(file, out);
    return GameTarget{file, out, false, args.given(FORCE_OPTION.name)};
}

void finishWrite(Civ2SavedGame& game, const GameTarget& target, const std::string& report, const std::string& lead,
                 std::ostream& out)
{
    if (!target.dryRun) {
        requireGameTarget(target.out, target.file, target.force);
        writeGame(game, target.out);
    }
    out << report;
    if (target.dryRun)
        out << (lead.empty() ? "Dry run: " : lead + "; ") << "nothing written\n";
    else
        out << (lead.empty() ? "Wrote " : lead + "; wrote ") << target.out << "\n";
}
