// The .vsix that vsce packaged, unpacked into UNPACKED: what it holds and
// its manifest.
//   node check_vsix.js UNPACKED EXTENSION_SOURCE
// - the package holds the manifest, the extension's own files (one
//   compiled .js for each src/*.ts) and node_modules, nothing else: no
//   sources, tests, maps, type declarations or lock file;
// - node_modules holds exactly the packages the lock file gives the
//   runtime dependency (every entry not marked dev), and nothing of the
//   development dependencies;
// - extension/package.json is the source's manifest, and every file it
//   names is in the package; extension.vsixmanifest agrees with it;
// - the compiled client loads from the package with the packaged
//   dependencies alone (vscode itself stubbed), giving activate and
//   deactivate.
'use strict';
const fs = require('fs');
const path = require('path');
const Module = require('module');

const [unpacked, source] = process.argv.slice(2);
const failures = [];
const fail = (text) => failures.push(text);

function filesUnder(root, prefix = '') {
  const files = [];
  for (const entry of fs.readdirSync(path.join(root, prefix), { withFileTypes: true })) {
    const relative = prefix === '' ? entry.name : `${prefix}/${entry.name}`;
    if (entry.isDirectory()) files.push(...filesUnder(root, relative));
    else files.push(relative);
  }
  return files;
}

const files = filesUnder(unpacked).sort();
const sourceManifest = JSON.parse(fs.readFileSync(path.join(source, 'package.json'), 'utf8'));
const lock = JSON.parse(fs.readFileSync(path.join(source, 'package-lock.json'), 'utf8'));

// The extension's own files.
const compiled = fs.readdirSync(path.join(source, 'src'))
  .filter((name) => name.endsWith('.ts'))
  .map((name) => `extension/out/${name.replace(/\.ts$/, '.js')}`);
const expectedOwn = ['[Content_Types].xml', 'extension.vsixmanifest', 'extension/LICENSE.txt',
  'extension/language-configuration.json', 'extension/package.json', 'extension/readme.md',
  'extension/syntaxes/kb.tmLanguage.json', ...compiled].sort();
const own = files.filter((file) => !file.startsWith('extension/node_modules/'));
if (own.join('\n') !== expectedOwn.join('\n')) {
  fail(`the extension's own files are\n  ${own.join('\n  ')}\nnot\n  ${expectedOwn.join('\n  ')}`);
}

// The packages in node_modules: the longest node_modules/NAME (or
// node_modules/@SCOPE/NAME) chain that starts each file's path.
const packageRoot = /^(?:node_modules\/(?:@[^/]+\/)?[^/]+\/)*node_modules\/(?:@[^/]+\/)?[^/]+/;
const packaged = new Set();
for (const file of files) {
  if (!file.startsWith('extension/node_modules/')) continue;
  const relative = file.slice('extension/'.length);
  const root = packageRoot.exec(relative);
  if (root) packaged.add(root[0]);
  if (/(^|\/)(tests?|__tests__)\//.test(relative) || /\.(ts|map)$/.test(relative)) {
    fail(`the package holds ${file}`);
  }
}
const runtime = Object.entries(lock.packages)
  .filter(([key, entry]) => key !== '' && !entry.dev)
  .map(([key]) => key).sort();
const packagedList = [...packaged].sort();
if (packagedList.join('\n') !== runtime.join('\n')) {
  fail(`node_modules holds\n  ${packagedList.join('\n  ')}\nnot the runtime packages of the lock file\n  ${runtime.join('\n  ')}`);
}
if (!runtime.includes('node_modules/vscode-languageclient')) fail('the lock file gives no vscode-languageclient');

// The manifest.
const manifestFile = path.join(unpacked, 'extension', 'package.json');
const manifest = fs.existsSync(manifestFile) ? JSON.parse(fs.readFileSync(manifestFile, 'utf8')) : {};
for (const key of ['name', 'publisher', 'version', 'license', 'engines', 'main', 'activationEvents', 'contributes', 'dependencies']) {
  if (JSON.stringify(manifest[key]) !== JSON.stringify(sourceManifest[key])) {
    fail(`extension/package.json: ${key} is ${JSON.stringify(manifest[key])}, not ${JSON.stringify(sourceManifest[key])}`);
  }
}
const contributes = sourceManifest.contributes ?? {};
const named = [sourceManifest.main,
  ...(contributes.languages ?? []).map((language) => language.configuration),
  ...(contributes.grammars ?? []).map((grammar) => grammar.path)];
for (const name of named) {
  const file = path.posix.join('extension', name.endsWith('.js') || name.endsWith('.json') ? name : `${name}.js`);
  if (!files.includes(file)) fail(`extension/package.json names ${name}, which the package does not hold`);
}
if (!(contributes.languages ?? []).some((language) => language.id === 'kb' && language.extensions.includes('.kb'))) {
  fail('extension/package.json contributes no language kb for *.kb');
}
if (!(sourceManifest.activationEvents ?? []).includes('onLanguage:kb')) fail('the extension is not activated on the language kb');

const vsixManifestFile = path.join(unpacked, 'extension.vsixmanifest');
const vsixManifest = fs.existsSync(vsixManifestFile) ? fs.readFileSync(vsixManifestFile, 'utf8') : '';
const identity = /<Identity\b[^>]*>/.exec(vsixManifest)?.[0] ?? '';
for (const [attribute, value] of [['Id', sourceManifest.name], ['Version', sourceManifest.version], ['Publisher', sourceManifest.publisher]]) {
  if (!identity.includes(` ${attribute}="${value}"`)) fail(`extension.vsixmanifest: Identity ${identity} has no ${attribute}="${value}"`);
}
if (!vsixManifest.includes(`Id="Microsoft.VisualStudio.Code.Engine" Value="${sourceManifest.engines.vscode}"`)) {
  fail(`extension.vsixmanifest does not give the engine ${sourceManifest.engines.vscode}`);
}

// The client loads from the package alone. Only vscode, which VS Code
// gives an extension, is stubbed: any member is a class that does nothing.
const stub = new Proxy(function vscode() {}, {
  get: (target, member) => (member === '__esModule' ? false : stub),
  construct: () => stub,
  apply: () => stub,
});
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return request === 'vscode' ? 'vscode' : resolve.call(this, request, ...rest);
};
require.cache.vscode = { id: 'vscode', filename: 'vscode', loaded: true, exports: stub };
// Modules are found from the package's own folder up only, not from the
// build tree's node_modules beside it.
process.env.NODE_PATH = '';
Module._initPaths();
try {
  const entry = path.join(unpacked, 'extension', sourceManifest.main);
  const client = require(entry);
  for (const name of ['activate', 'deactivate']) {
    if (typeof client[name] !== 'function') fail(`${sourceManifest.main} exports no function ${name}`);
  }
  const outside = Object.keys(require.cache).filter((file) => file !== 'vscode' && file !== __filename && !file.startsWith(path.resolve(unpacked) + path.sep));
  if (outside.length > 0) fail(`the client loaded files from outside the package:\n  ${outside.join('\n  ')}`);
} catch (error) {
  fail(`${sourceManifest.main} does not load from the package: ${error.message}`);
}

if (failures.length > 0) {
  console.log(failures.join('\n'));
  process.exit(1);
}
console.log(`the package holds ${files.length} files, ${packaged.size} runtime packages, and its client loads`);
