// The branch's changed files, the chosen file's piece of the patch, and the last two commands.
import { useMemo, useState } from 'react';
import { useLook } from '../../../../core/frame/look.ts';
import { FileDiff } from '../../../../core/ui/diff/index.tsx';
import type { BranchChanges } from '../../fold/types.ts';
import { addedText, firstFile, NO_CHANGES, NO_LINES, patchRows, removedText, splitPatch } from '../rules/changes.ts';
import type { CommandView } from '../rules/terminal.ts';
import { CommandBlock } from './TerminalView.tsx';

export function ChangesTab({ changes, lastCommands }: { changes: BranchChanges | null; lastCommands: CommandView[] }) {
  const pieces = useMemo(() => splitPatch(changes?.patch ?? null), [changes]);
  const [picked, setPicked] = useState<string | null>(null);
  const files = changes?.files ?? [];
  const shown = picked !== null && files.some((f) => f.path === picked) ? picked : firstFile(changes);
  const dark = useLook().shown === 'dusk';
  const piece = shown === null ? undefined : pieces.get(shown);
  // A piece with no lines (a binary file, a bare rename) has nothing to draw.
  const hasLines = useMemo(() => piece !== undefined && patchRows(piece).length > 0, [piece]);
  return (
    <div className="sp-changes">
      {files.length === 0 ? (
        <p className="sp-empty">{NO_CHANGES}</p>
      ) : (
        <>
          <ul className="sp-files" aria-label="Changed files">
            {files.map((f) => (
              <li key={f.path}>
                <button type="button" className={`sp-file${f.path === shown ? ' on' : ''}`} aria-pressed={f.path === shown} onClick={() => setPicked(f.path)}>
                  <span className="sp-path" title={f.path}>
                    {f.path}
                  </span>
                  <span className="sp-add">{addedText(f.added)}</span>
                  <span className="sp-del">{removedText(f.removed)}</span>
                </button>
              </li>
            ))}
          </ul>
          <div className="sp-diff" aria-label={shown ? `Changes of ${shown}` : undefined}>
            {!hasLines || piece === undefined ? <p className="sp-empty">{NO_LINES}</p> : <FileDiff key={shown} patch={piece} layout="unified" dark={dark} />}
          </div>
        </>
      )}
      {lastCommands.length > 0 && (
        <div className="sp-last-cmds">
          {lastCommands.map((c) => (
            <CommandBlock key={c.id} command={c} />
          ))}
        </div>
      )}
    </div>
  );
}
