// The Templates menu of the new-session box: picking one fills the box; its maker and the
// project's admins can edit its name and words or delete it.
import { useState } from 'react';
import { MoreHorizontal } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import {
  filterTemplates,
  mayChangeTemplate,
  oneLine,
  templateChange,
  templateMadeBy,
  templatesEmptyText,
  TEMPLATE_BODY_MAX,
  TEMPLATE_NAME_MAX,
  type SessionTemplate,
} from '../../sessions/model/index.ts';

interface Props {
  at: DOMRect;
  projectId: string;
  projectName: string;
  archived: boolean;
  templates: SessionTemplate[];
  onPick: (template: SessionTemplate) => void;
  onChanged: () => void;
  onClose: () => void;
}

export function TemplatesMenu({ at, projectId, projectName, archived, templates, onPick, onChanged, onClose }: Props) {
  const [query, setQuery] = useState('');
  const [editing, setEditing] = useState<SessionTemplate | null>(null);
  const [deleting, setDeleting] = useState<SessionTemplate | null>(null);
  const [actions, setActions] = useState<string | null>(null);
  const found = filterTemplates(templates, query);
  const pick = (t: SessionTemplate) => {
    onPick(t);
    onClose();
  };
  return (
    <>
      <Popover kind="settings-menu templates" label="Templates" style={{ top: at.bottom + 6, left: Math.max(8, Math.min(at.left, window.innerWidth - 360)) }} onClose={onClose} escapes={!editing && !deleting}>
        <input
          className="inp sm"
          autoFocus
          placeholder="Find a template"
          aria-label="Find a template"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && found[0]) pick(found[0]);
          }}
        />
        {found.length === 0 && <p className="box-pop-note">{templatesEmptyText(projectName, query)}</p>}
        {found.map((t) => (
          <div key={t.id} className="template-row">
            <button type="button" className="menu-item" role="menuitem" onClick={() => pick(t)}>
              <span className="menu-label">
                {t.name}
                <span className="menu-note">{oneLine(t.body).slice(0, 90)}</span>
              </span>
            </button>
            {mayChangeTemplate(t, archived) && (
              <button type="button" className="icon-btn" aria-label={`More for ${t.name}`} aria-expanded={actions === t.id} onClick={() => setActions(actions === t.id ? null : t.id)}>
                <MoreHorizontal size={14} aria-hidden />
              </button>
            )}
            {actions === t.id && (
              <div className="template-actions">
                <button type="button" className="btn sm ghost" onClick={() => setEditing(t)}>
                  Edit name and words
                </button>
                <button type="button" className="btn sm ghost danger" onClick={() => setDeleting(t)}>
                  Delete template
                </button>
              </div>
            )}
          </div>
        ))}
        <p className="pop-foot">A template fills the box. Only its maker and the project&apos;s admins can change or delete it.</p>
      </Popover>
      {editing && <EditTemplateDialog projectId={projectId} projectName={projectName} template={editing} onClose={() => setEditing(null)} onDone={onChanged} />}
      {deleting && <DeleteTemplateDialog projectId={projectId} projectName={projectName} template={deleting} onClose={() => setDeleting(null)} onDone={onChanged} />}
    </>
  );
}

function EditTemplateDialog({ projectId, projectName, template, onClose, onDone }: { projectId: string; projectName: string; template: SessionTemplate; onClose: () => void; onDone: () => void }) {
  const [name, setName] = useState(template.name);
  const [body, setBody] = useState(template.body);
  const [error, setError] = useState<string | null>(null);
  const change = templateChange(template, name, body);
  return (
    <Dialog
      title="Edit template"
      description={`Everyone in ${projectName} starts from it. Sessions started from it before keep what they were sent.`}
      onClose={onClose}
      footer={
        <>
          <span className="muted dlg-foot-note">{templateMadeBy(template)}</span>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="btn pri"
            disabled={!change}
            onClick={() =>
              change &&
              api.changeSessionTemplate(projectId, template.id, change).then(
                () => {
                  notice({ title: 'Template saved' });
                  onDone();
                  onClose();
                },
                () => setError('The template was not saved.'),
              )
            }
          >
            Save
          </button>
        </>
      }
    >
      <label className="field">
        <span className="label">Name</span>
        <input className="inp" value={name} maxLength={TEMPLATE_NAME_MAX} onChange={(e) => setName(e.target.value)} />
        <span className="hint">Its first words until you give it one.</span>
      </label>
      <label className="field">
        <span className="label">Words</span>
        <textarea className="inp" rows={8} value={body} maxLength={TEMPLATE_BODY_MAX} onChange={(e) => setBody(e.target.value)} />
      </label>
      {error && <p className="err">{error}</p>}
    </Dialog>
  );
}

function DeleteTemplateDialog({ projectId, projectName, template, onClose, onDone }: { projectId: string; projectName: string; template: SessionTemplate; onClose: () => void; onDone: () => void }) {
  return (
    <ConfirmDialog
      title={`Delete ${template.name}?`}
      confirm="Delete"
      run={() => api.deleteSessionTemplate(projectId, template.id).then(() => notice({ title: `Deleted ${template.name}` }))}
      failed={() => 'The template was not deleted.'}
      onDone={onDone}
      onClose={onClose}
    >
      <p>It leaves Templates for everyone in {projectName}. Sessions started from it keep what they were sent.</p>
    </ConfirmDialog>
  );
}
