// The client of kbc-lsp for knowledge-base sources (language kb): starts
// the server, and tells it for each document how VS Code writes the file,
// so that it compiles the bytes kbc will read.
import * as vscode from 'vscode';
import { LanguageClient, LanguageClientOptions, ServerOptions, State } from 'vscode-languageclient/node';
import { BufferFormat, bufferFormatOf } from './buffer_format';
import { serverProgram } from './server_path';

const kLanguage = 'kb';

let client: LanguageClient | undefined;
// What each document's last kbc/bufferFormat said, by its URI: told again
// only when it changes.
const toldFormats = new Map<string, string>();

// A VS Code from 1.100 on gives the document's encoding, which "Reopen
// with Encoding" and "Save with Encoding" change; an older one only the
// setting files.encoding, the encoding of files it reads and writes.
function documentEncoding(document: vscode.TextDocument): string {
  const encoding: unknown = (document as { readonly encoding?: unknown }).encoding;
  if (typeof encoding === 'string' && encoding !== '') return encoding;
  return vscode.workspace.getConfiguration('files', document).get<string>('encoding') ?? 'utf8';
}

function formatOf(document: vscode.TextDocument): BufferFormat {
  return bufferFormatOf(document.eol === vscode.EndOfLine.CRLF ? 'crlf' : 'lf', documentEncoding(document));
}

function tellBufferFormat(document: vscode.TextDocument): void {
  if (client === undefined || !client.isRunning() || document.languageId !== kLanguage) return;
  const uri = document.uri.toString();
  const format = formatOf(document);
  const told = JSON.stringify(format);
  if (toldFormats.get(uri) === told) return;
  toldFormats.set(uri, told);
  void client.sendNotification('kbc/bufferFormat', { textDocument: { uri }, ...format });
}

function tellEveryBufferFormat(): void {
  for (const document of vscode.workspace.textDocuments) tellBufferFormat(document);
}

async function startClient(): Promise<void> {
  const setting = vscode.workspace.getConfiguration('kbc').get<string>('serverPath') ?? '';
  const program = serverProgram(setting, process.env, process.platform);
  if (program === undefined) {
    void vscode.window.showErrorMessage('kbc-lsp was not found on PATH: install kbc, or set kbc.serverPath to the program.');
    return;
  }
  const serverOptions: ServerOptions = { command: program, args: [] };
  const clientOptions: LanguageClientOptions = {
    documentSelector: [{ language: kLanguage }],
  };
  const started = new LanguageClient('kbc-lsp', 'kbc-lsp', serverOptions, clientOptions);
  // Each server the client runs (again after a crash, too) starts knowing
  // no document's format.
  started.onDidChangeState((event) => {
    if (event.newState !== State.Running || client !== started) return;
    toldFormats.clear();
    tellEveryBufferFormat();
  });
  client = started;
  try {
    await started.start();
  } catch (error) {
    if (client === started) client = undefined;
    void vscode.window.showErrorMessage(`kbc-lsp (${program}) did not start: ${String(error)}`);
  }
}

async function stopClient(): Promise<void> {
  const running = client;
  client = undefined;
  if (running !== undefined) await running.stop();
}

export async function activate(context: vscode.ExtensionContext): Promise<void> {
  context.subscriptions.push(
    vscode.workspace.onDidOpenTextDocument(tellBufferFormat),
    // A change of the line end (the status bar) or of the encoding comes
    // as a change of the document; a save may change the encoding too.
    vscode.workspace.onDidChangeTextDocument((event) => tellBufferFormat(event.document)),
    vscode.workspace.onDidSaveTextDocument(tellBufferFormat),
    vscode.workspace.onDidCloseTextDocument((document) => toldFormats.delete(document.uri.toString())),
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (event.affectsConfiguration('kbc.serverPath')) {
        await stopClient();
        await startClient();
      } else if (event.affectsConfiguration('files.encoding')) {
        tellEveryBufferFormat();
      }
    }),
  );
  await startClient();
}

export function deactivate(): Promise<void> {
  return stopClient();
}
