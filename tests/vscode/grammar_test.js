// The TextMate grammar of editors/vscode under the engine VS Code uses
// (vscode-textmate on vscode-oniguruma), on the table grammar_cases.txt:
// each "> LINE" is tokenized in order, and its tokens, less those of the
// bare source.kb scope and with neighbours of one scope joined, must be
// the lines below it, each a JSON string and its scopes within source.kb.
//   node grammar_test.js NODE_MODULES GRAMMAR CASES
'use strict';
const fs = require('fs');
const path = require('path');

const [nodeModules, grammarFile, casesFile] = process.argv.slice(2);
const textmate = require(path.join(nodeModules, 'vscode-textmate'));
const oniguruma = require(path.join(nodeModules, 'vscode-oniguruma'));

function readCases(text) {
  const cases = [];
  text.split('\n').forEach((line, index) => {
    if (line.startsWith('> ')) {
      cases.push({ line: line.slice(2), at: index + 1, expected: [] });
    } else if (line.trim() !== '' && !line.startsWith('#')) {
      if (cases.length === 0) throw new Error(`${casesFile}:${index + 1}: a token before the first case`);
      const token = /^("(?:[^"\\]|\\.)*") (.+)$/.exec(line);
      if (!token) throw new Error(`${casesFile}:${index + 1}: not "TEXT" SCOPES: ${line}`);
      cases[cases.length - 1].expected.push(`${JSON.stringify(JSON.parse(token[1]))} ${token[2]}`);
    }
  });
  return cases;
}

function shownTokens(line, tokens) {
  const shown = [];
  let previous;
  for (const token of tokens) {
    const scopes = token.scopes.slice(1).join(' ');
    const text = line.slice(token.startIndex, token.endIndex);
    if (previous && previous.scopes === scopes) {
      previous.text += text;
    } else {
      previous = { text, scopes };
      shown.push(previous);
    }
  }
  return shown.filter((token) => token.scopes !== '').map((token) => `${JSON.stringify(token.text)} ${token.scopes}`);
}

async function main() {
  const wasm = fs.readFileSync(path.join(nodeModules, 'vscode-oniguruma', 'release', 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === 'source.kb' ? textmate.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile) : null,
  });
  const grammar = await registry.loadGrammar('source.kb');
  if (!grammar) throw new Error(`${grammarFile}: no grammar source.kb`);

  const cases = readCases(fs.readFileSync(casesFile, 'utf8'));
  let ruleStack = textmate.INITIAL;
  let failures = 0;
  for (const testCase of cases) {
    const result = grammar.tokenizeLine(testCase.line, ruleStack);
    ruleStack = result.ruleStack;
    const actual = shownTokens(testCase.line, result.tokens);
    if (actual.join('\n') !== testCase.expected.join('\n')) {
      failures += 1;
      console.log(`${casesFile}:${testCase.at}: ${JSON.stringify(testCase.line)}`);
      console.log(`  expected:\n    ${testCase.expected.join('\n    ')}`);
      console.log(`  tokenized:\n    ${actual.join('\n    ')}`);
    }
  }
  console.log(`${cases.length - failures} of ${cases.length} lines tokenized as expected`);
  if (cases.length === 0 || failures > 0) process.exit(1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
