// How a VS Code document becomes its file, as kbc-lsp's notification
// kbc/bufferFormat tells it (kbc-lsp(1)). kbc compiles the file's bytes,
// so the server must know what VS Code will write: the document's line
// end (VS Code keeps one for the whole document and sends its text with
// it, so the text's and the file's are the same) and its encoding, by a
// name glibc's iconv knows, with the byte-order mark VS Code puts first.
// No import of vscode here, so that the tests run this file under Node.

export type LineEnd = 'lf' | 'crlf';

export interface BufferFormat {
  readonly lineEnd: LineEnd;
  readonly fileLineEnd: LineEnd;
  readonly encoding: string;
  readonly bom: boolean;
}

interface FileEncoding {
  readonly encoding: string;
  readonly bom: boolean;
}

// VS Code's names that no rule below spells as iconv does. VS Code writes
// a mark before UTF-16 and before 'utf8bom', and before nothing else.
const kEncodingsByName: ReadonlyMap<string, FileEncoding> = new Map([
  ['utf8', { encoding: 'UTF-8', bom: false }],
  ['utf8bom', { encoding: 'UTF-8', bom: true }],
  ['utf16le', { encoding: 'UTF-16LE', bom: true }],
  ['utf16be', { encoding: 'UTF-16BE', bom: true }],
  ['macroman', { encoding: 'MACINTOSH', bom: false }],
  ['big5hkscs', { encoding: 'BIG5-HKSCS', bom: false }],
  ['shiftjis', { encoding: 'SHIFT_JIS', bom: false }],
  ['eucjp', { encoding: 'EUC-JP', bom: false }],
  ['euckr', { encoding: 'EUC-KR', bom: false }],
]);

// The rest is a family and a number: windows1250 is CP1250, iso88592 is
// ISO-8859-2, cp852 is CP852, koi8r is KOI8-R; gbk, gb2312 and gb18030
// are iconv's names in capitals.
function iconvNameOf(name: string): string | undefined {
  const windows = /^windows(\d+)$/.exec(name);
  if (windows) return `CP${windows[1] ?? ''}`;
  const iso = /^iso8859(\d+)$/.exec(name);
  if (iso) return `ISO-8859-${iso[1] ?? ''}`;
  const koi8 = /^koi8([a-z]+)$/.exec(name);
  if (koi8) return `KOI8-${(koi8[1] ?? '').toUpperCase()}`;
  if (/^(cp\d+|gbk|gb\d+)$/.test(name)) return name.toUpperCase();
  return undefined;
}

// An encoding VS Code names that iconv does not know is passed on as it
// is: the server then compiles UTF-8 and says so at the document's start.
export function fileEncodingOf(vscodeEncoding: string): FileEncoding {
  const name = vscodeEncoding.toLowerCase();
  const known = kEncodingsByName.get(name);
  if (known) return known;
  return { encoding: iconvNameOf(name) ?? vscodeEncoding, bom: false };
}

export function bufferFormatOf(lineEnd: LineEnd, vscodeEncoding: string): BufferFormat {
  const file = fileEncodingOf(vscodeEncoding);
  return { lineEnd, fileLineEnd: lineEnd, encoding: file.encoding, bom: file.bom };
}
