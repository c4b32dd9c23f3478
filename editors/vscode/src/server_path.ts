// Where kbc-lsp is: the setting kbc.serverPath when it is set, else the
// first kbc-lsp on PATH that can be run (on Windows, with an extension
// of PATHEXT).
import * as fs from 'fs';
import * as path from 'path';

function isProgram(file: string): boolean {
  try {
    if (!fs.statSync(file).isFile()) return false;
    fs.accessSync(file, fs.constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export function findOnPath(program: string, searchPath: string, extensions: readonly string[]): string | undefined {
  for (const directory of searchPath.split(path.delimiter)) {
    if (directory === '') continue;
    for (const extension of extensions) {
      const candidate = path.join(directory, program + extension);
      if (isProgram(candidate)) return candidate;
    }
  }
  return undefined;
}

export function serverProgram(setting: string, env: NodeJS.ProcessEnv, platform: NodeJS.Platform): string | undefined {
  if (setting.trim() !== '') return setting;
  const extensions = platform === 'win32' ? (env['PATHEXT'] ?? '.EXE').split(';').filter((e) => e !== '') : [''];
  return findOnPath('kbc-lsp', env['PATH'] ?? '', extensions);
}
