// The client's pieces that need no VS Code, compiled by tsc into COMPILED:
// the buffer's format it tells kbc-lsp, and where it finds the server.
//   node client_test.js COMPILED WORK_DIR
// - every encoding VS Code names (TextDocument.encoding) becomes a name
//   that glibc's iconv, which the server converts with, opens, with the
//   byte-order mark exactly where VS Code writes one;
// - the line end is the document's, for the text and the file alike;
// - kbc-lsp is the setting when set, else the first program on PATH
//   (a directory or a file that cannot run is passed over), on Windows
//   with an extension of PATHEXT.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const [compiled, workDir] = process.argv.slice(2);
const { bufferFormatOf, fileEncodingOf } = require(path.join(compiled, 'buffer_format.js'));
const { serverProgram } = require(path.join(compiled, 'server_path.js'));
const failures = [];
function check(id, test) {
  try {
    test();
  } catch (error) {
    failures.push(`${id}: ${error.message}`);
  }
}

// The encodings of VS Code's API documentation for TextDocument.encoding.
const kVsCodeEncodings = ['utf8', 'utf8bom', 'utf16le', 'utf16be', 'windows1252', 'iso88591', 'iso88593',
  'iso885915', 'macroman', 'cp437', 'windows1256', 'iso88596', 'windows1257', 'iso88594', 'iso885914',
  'windows1250', 'iso88592', 'cp852', 'windows1251', 'cp866', 'cp1125', 'iso88595', 'koi8r', 'koi8u',
  'iso885913', 'windows1253', 'iso88597', 'windows1255', 'iso88598', 'iso885910', 'iso885916',
  'windows1254', 'iso88599', 'windows1258', 'gbk', 'gb18030', 'cp950', 'big5hkscs', 'shiftjis', 'eucjp',
  'euckr', 'windows874', 'iso885911', 'koi8ru', 'koi8t', 'gb2312', 'cp865', 'cp850', 'cp857'];
const kWithMark = ['utf8bom', 'utf16le', 'utf16be'];
for (const name of kVsCodeEncodings) {
  check(name, () => {
    const file = fileEncodingOf(name);
    const iconv = childProcess.spawnSync('iconv', ['-f', file.encoding, '-t', 'UTF-8'], { input: '' });
    assert.strictEqual(iconv.status, 0, `iconv does not open ${file.encoding}: ${iconv.stderr}`);
    assert.strictEqual(file.bom, kWithMark.includes(name), `the mark of ${file.encoding}`);
  });
}

const kFormats = [
  { id: 'a Czech base in Windows 1250 with CR LF', lineEnd: 'crlf', encoding: 'windows1250',
    format: { lineEnd: 'crlf', fileLineEnd: 'crlf', encoding: 'CP1250', bom: false } },
  { id: 'Latin 2', lineEnd: 'lf', encoding: 'iso88592',
    format: { lineEnd: 'lf', fileLineEnd: 'lf', encoding: 'ISO-8859-2', bom: false } },
  { id: 'UTF-8 with a mark', lineEnd: 'lf', encoding: 'utf8bom',
    format: { lineEnd: 'lf', fileLineEnd: 'lf', encoding: 'UTF-8', bom: true } },
  { id: 'the setting files.encoding as a user may spell it', lineEnd: 'lf', encoding: 'CP852',
    format: { lineEnd: 'lf', fileLineEnd: 'lf', encoding: 'CP852', bom: false } },
  { id: 'a name no rule knows, passed on for the server to refuse', lineEnd: 'lf', encoding: 'ebcdic-x',
    format: { lineEnd: 'lf', fileLineEnd: 'lf', encoding: 'ebcdic-x', bom: false } },
];
for (const testCase of kFormats) {
  check(testCase.id, () => assert.deepStrictEqual(bufferFormatOf(testCase.lineEnd, testCase.encoding), testCase.format));
}

// A PATH of a directory named kbc-lsp, a kbc-lsp that cannot run, the
// one that can, and another after it.
fs.rmSync(workDir, { recursive: true, force: true });
const place = (name) => path.join(workDir, name);
for (const name of ['dir/kbc-lsp', 'plain', 'runs', 'later']) fs.mkdirSync(place(name), { recursive: true });
fs.writeFileSync(place('plain/kbc-lsp'), '', { mode: 0o644 });
fs.writeFileSync(place('runs/kbc-lsp'), '', { mode: 0o755 });
fs.writeFileSync(place('later/kbc-lsp'), '', { mode: 0o755 });
fs.writeFileSync(place('runs/kbc-lsp.EXE'), '', { mode: 0o755 });
const searchPath = ['', place('dir'), place('plain'), place('runs'), place('later')].join(path.delimiter);
const kPrograms = [
  { id: 'the first on PATH that runs', setting: '', env: { PATH: searchPath }, platform: 'linux', program: place('runs/kbc-lsp') },
  { id: 'the setting', setting: '/opt/kbc/kbc-lsp', env: { PATH: searchPath }, platform: 'linux', program: '/opt/kbc/kbc-lsp' },
  { id: 'a blank setting is none', setting: '  ', env: { PATH: searchPath }, platform: 'linux', program: place('runs/kbc-lsp') },
  { id: 'none on PATH', setting: '', env: { PATH: place('plain') }, platform: 'linux', program: undefined },
  { id: 'no PATH', setting: '', env: {}, platform: 'linux', program: undefined },
  { id: 'Windows: an extension of PATHEXT', setting: '', env: { PATH: searchPath, PATHEXT: '.COM;.EXE' }, platform: 'win32', program: place('runs/kbc-lsp.EXE') },
];
for (const testCase of kPrograms) {
  check(testCase.id, () => assert.strictEqual(serverProgram(testCase.setting, testCase.env, testCase.platform), testCase.program));
}

if (failures.length > 0) {
  console.log(failures.join('\n'));
  process.exit(1);
}
console.log('the buffer formats and the server programs are as expected');
