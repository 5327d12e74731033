// Builds text from a format and up to fifteen NFormatArgument values: the
// printf conversions [flags][width][.precision][length]conversion plus "%@"
// for text, with positional arguments ("%2$@") and "*" widths and
// precisions. Integer widths are those of the designed platform: no modifier
// or "l" is 32-bit, "ll", "I64", "q" and "j" 64-bit, "h" 16 and "hh" 8 (the
// value is cut to that width). Numbers use the C locale.
//
// A conversion whose argument is of the wrong kind (text for "s"/"S"/"@",
// integer for "diouxXcC", floating for "fFeEgGaA", pointer for "p") gives no
// text, as does "%n", which is refused. A "%" that does not begin a valid
// conversion is copied as it stands; "%%" gives "%"; a lone "%" at the end is
// dropped. A missing argument ends the conversions: that conversion gives no
// text and the rest of the format is copied unformatted.
#pragma once

#include "NFormatArgument.h"
#include "NString.h"

#include <string>

class NStringFormatter
{
public:
    static constexpr NIndex kMaxArguments = 15;

    // The state of one formatting call.
    struct State
    {
        const NFormatArgument* const* arguments = nullptr;
        NIndex count = 0;
        NIndex next = 0;
        bool error = false;
    };

    static NString Format(const NString& format, const NFormatArgument& arg1 = kNFormatArgumentNone,
                          const NFormatArgument& arg2 = kNFormatArgumentNone,
                          const NFormatArgument& arg3 = kNFormatArgumentNone,
                          const NFormatArgument& arg4 = kNFormatArgumentNone,
                          const NFormatArgument& arg5 = kNFormatArgumentNone,
                          const NFormatArgument& arg6 = kNFormatArgumentNone,
                          const NFormatArgument& arg7 = kNFormatArgumentNone,
                          const NFormatArgument& arg8 = kNFormatArgumentNone,
                          const NFormatArgument& arg9 = kNFormatArgumentNone,
                          const NFormatArgument& arg10 = kNFormatArgumentNone,
                          const NFormatArgument& arg11 = kNFormatArgumentNone,
                          const NFormatArgument& arg12 = kNFormatArgumentNone,
                          const NFormatArgument& arg13 = kNFormatArgumentNone,
                          const NFormatArgument& arg14 = kNFormatArgumentNone,
                          const NFormatArgument& arg15 = kNFormatArgumentNone);

    // The same over a list of slots; empty slots are skipped.
    static NString FormatList(const NString& format, const NFormatArgument* const* slots, NIndex count);

    // Appends the formatted UTF-8 text to a buffer.
    static void FormatUTF8(std::string& result, const char* format, size_t size,
                           const NFormatArgument* const* slots, NIndex count);

    // One conversion ("%08.3f", "%2$@", "%*d") formatted with
    // the state's arguments; sets the state's error flag on a bad index.
    static NString FormatArgument(State& state, const NString& conversion);
};
