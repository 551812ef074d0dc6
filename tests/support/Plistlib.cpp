/*
 * Runs python3 on work handed over through files in a private folder. RunPython writes a script
 * and runs it with one folder argument. PlistlibCompare writes the comparison script and one
 * tab-separated line per pair, feeds that file to the script as standard input, and reads back one
 * verdict line per pair. Before comparing, the script turns the expected document into what the
 * pair's mode says survives: modes 1 and 2 drop a date's microseconds, and mode 2 also turns a UID
 * into a CF$UID dictionary. Reals must match in sign too, and two not-a-numbers must match bit for
 * bit only in mode 0.
 */
#include "Plistlib.h"

#include "TestSupport.h"

#include <sstream>

namespace TestSupport
{
namespace
{
// Each output line is SAME, DIFF with both documents (a not-a-number shown as its bytes in hex),
// or ERROR when either file fails to load, so the verdicts stay one per input pair and in order.
const char kCompare[] = R"(import datetime, math, plistlib, struct, sys
def survives(v, mode):
    if isinstance(v, plistlib.UID) and mode == 2: return {'CF$UID': v.data}
    if isinstance(v, datetime.datetime) and mode: return v.replace(microsecond=0)
    if isinstance(v, dict): return {k: survives(x, mode) for k, x in v.items()}
    if isinstance(v, list): return [survives(x, mode) for x in v]
    return v
def same(a, b, bits):
    if type(a) is not type(b): return False
    if isinstance(a, float):
        if a != a and b != b: return not bits or struct.pack('>d', a) == struct.pack('>d', b)
        return a == b and math.copysign(1, a) == math.copysign(1, b)
    if isinstance(a, dict): return sorted(a) == sorted(b) and all(same(a[k], b[k], bits) for k in a)
    if isinstance(a, list): return len(a) == len(b) and all(same(x, y, bits) for x, y in zip(a, b))
    return a == b
def shown(v):
    if isinstance(v, float) and v != v: return 'nan:' + struct.pack('>d', v).hex()
    if isinstance(v, dict): return {k: shown(x) for k, x in v.items()}
    if isinstance(v, list): return [shown(x) for x in v]
    return v
for line in sys.stdin:
    expected, actual, mode = line.rstrip('\n').split('\t')
    try:
        want = survives(plistlib.load(open(expected, 'rb')), int(mode))
        got = plistlib.load(open(actual, 'rb'))
    except Exception as e:
        print('ERROR', type(e).__name__, str(e).replace('\n', ' ')); continue
    print('SAME' if same(want, got, mode == '0') else 'DIFF %r %r' % (shown(want), shown(got)))
)";
}

bool RunPython(const std::string& script, const wxString& folder)
{
    TempDir scratch;
    WriteFile(scratch.File("script.py"), script);
    // Only python3's exit status decides the result; Run sends standard error to a file that it
    // discards here.
    return Run("python3 '" + scratch.File("script.py") + "' '" + folder + "'") == 0;
}

std::vector<std::string> PlistlibCompare(const std::vector<PlistPair>& pairs)
{
    TempDir scratch;
    std::string input;
    // The mode is the enum's underlying value (All 0, ThroughXml 1, AsXmlFile 2), which the
    // script's int(mode) and mode == '0' read.
    for (const PlistPair& pair : pairs)
        input += pair.expected.utf8_string() + "\t" + pair.actual.utf8_string() + "\t" +
                 std::to_string(static_cast<int>(pair.survives)) + "\n";
    WriteFile(scratch.File("compare.py"), kCompare);
    WriteFile(scratch.File("pairs.txt"), input);
    std::vector<std::string> verdicts;
    // A failed run gives an empty vector rather than partial verdicts.
    if (Run("python3 '" + scratch.File("compare.py") + "' < '" + scratch.File("pairs.txt") + "' > '" +
            scratch.File("verdicts.txt") + "'") != 0)
        return verdicts;
    std::istringstream lines(ReadFile(scratch.File("verdicts.txt")));
    for (std::string line; std::getline(lines, line);)
        verdicts.push_back(line);
    return verdicts;
}
}
