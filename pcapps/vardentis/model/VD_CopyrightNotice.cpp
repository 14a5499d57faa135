/*
 * Builds one long display text from a line the caller supplies and a fixed table of library
 * notices. The table is private to this file, and the function walks it from first to last, so the
 * order of the entries is the order on screen and a new entry needs no other change. Within the
 * table, neighbouring literals join into a single notice and only a comma ends one; a comma lost
 * between two notices would merge them without a separator line. Nothing is kept between calls, so
 * the same argument gives the same text.
 */
#include "VD_CopyrightNotice.h"

namespace vd {

namespace {

// The notices, in the order they are shown. Each is the text its licence
// asks to be reproduced with the program.
const wchar_t* const kLibraryNotices[] = {
    L"Anti-Grain Geometry - Version 2.4 (2.6 as Debian ships it)\n"
    L"Copyright (C) 2002-2005 Maxim Shemanarev (McSeem)\n"
    L"Copyright (C) 2012-2016 Jim Barry, 2009-2017 John Horigan,\n"
    L"2008-2009 Klaas Holwerda\n"
    L"\n"
    L"Redistribution and use in source and binary forms, with or without\n"
    L"modification, are permitted provided that the following conditions\n"
    L"are met:\n"
    L"  1. Redistributions of source code must retain the above copyright\n"
    L"     notice, this list of conditions and the following disclaimer.\n"
    L"  2. Redistributions in binary form must reproduce the above copyright\n"
    L"     notice, this list of conditions and the following disclaimer in\n"
    L"     the documentation and/or other materials provided with the\n"
    L"     distribution.\n"
    L"  3. The name of the author may not be used to endorse or promote\n"
    L"     products derived from this software without specific prior\n"
    L"     written permission.\n"
    L"\n"
    L"THIS SOFTWARE IS PROVIDED BY THE AUTHOR ``AS IS'' AND ANY EXPRESS OR\n"
    L"IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED\n"
    L"WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE\n"
    L"ARE DISCLAIMED. IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT,\n"
    L"INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES\n"
    L"(INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR\n"
    L"SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION)\n"
    L"HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT,\n"
    L"STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING\n"
    L"IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE\n"
    L"POSSIBILITY OF SUCH DAMAGE.\n",
    L"NOTICE file corresponding to section 4(d) of the Apache License,\n"
    L"Version 2.0, in this case for the Apache Xerces distribution.\n"
    L"\n"
    L"This product includes software developed by\n"
    L"The Apache Software Foundation (http://www.apache.org/).\n"
    L"\n"
    L"Portions of this software were originally based on the following:\n"
    L"  - software copyright (c) 1999, IBM Corporation., http://www.ibm.com.\n",
    L"NOTICE file corresponding to section 4(d) of the Apache License,\n"
    L"Version 2.0, in this case for the Apache Xalan distribution.\n"
    L"\n"
    L"Apache XALAN-C\n"
    L"Copyright (c) 1999-2012 The Apache Software Foundation\n"
    L"\n"
    L"This product includes software developed at\n"
    L"The Apache Software Foundation (http://www.apache.org/).\n"
    L"\n"
    L"This software is based on the ASF XERCES-C project.\n"
    L"\n"
    L"Portions of this software were originally based on the following:\n"
    L"  - software copyright (c) 1999, IBM Corporation. (http://www.ibm.com).\n",
    L"ICU - International Components for Unicode\n"
    L"Copyright (c) 1991-2022 Unicode, Inc.\n"
    L"\n"
    L"Permission is hereby granted, free of charge, to any person obtaining a\n"
    L"copy of this software and associated documentation files (the\n"
    L"\"Software\"), to deal in the Software without restriction, including\n"
    L"without limitation the rights to use, copy, modify, merge, publish,\n"
    L"distribute, sublicense, and/or sell copies of the Software, and to\n"
    L"permit persons to whom the Software is furnished to do so, subject to\n"
    L"the following conditions:\n"
    L"\n"
    L"The above copyright notice and this permission notice shall be included\n"
    L"in all copies or substantial portions of the Software.\n"
    L"\n"
    L"THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS\n"
    L"OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF\n"
    L"MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.\n"
    L"IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY\n"
    L"CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,\n"
    L"TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE\n"
    L"SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n",
    (L"Portions of this software are copyright (c) 2022 The FreeType\n"
     L"Project (www.freetype.org).  All rights reserved.\n"),
    L"Portions use zlib.\n",
    L"Portions use MiniZip.\n"
};

}  // namespace

// The argument is used as it is, without a check or a trim: an empty one leaves a blank first line
// above the first separator. With the seven notices of the table, the result has the argument's
// length plus 1 for its line feed, plus 7 * 61 = 427 for the separator lines, plus the notices
// themselves.
std::wstring GetCopyrightNotice(const std::wstring& programCopyright) {
  // The line feed is added here because the first separator must start on a line of its own; the
  // caller's line should therefore come without one.
  std::wstring text = programCopyright + L"\n";
  // No line feed is put after a notice, since the entries of the table bring their own at the end.
  // A new entry must do the same, or the next row of underscores would run on from its last words.
  // The round brackets matter: with braces, 60 and the underscore would be taken as two characters
  // instead of a count and a fill character.
  for (const wchar_t* notice : kLibraryNotices) text += std::wstring(60, L'_') + L"\n" + notice;
  // The text ends with the last notice's own line feed, and its lines are parted by bare line
  // feeds, without carriage returns.
  return text;
}

}  // namespace vd
