// The Markdown renderer itself, loaded on demand by Markdown.tsx: CommonMark with the GitHub
// extensions, links and pictures held to the user-content rules.
import { memo, useEffect, useMemo, useState, type MouseEvent } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { api } from '../api/catalogue.ts';
import { fileIdOf, imageWidth, keptAddress, openUserLink } from '../routes/user-links.ts';
import { AsWritten } from './AsWritten.tsx';
import { markdownBlocks, plainParagraph } from './markdown-blocks.ts';
import { markdownExcess } from './markdown-limits.ts';
import { blocksInSlice } from './markdown-slices.ts';
import { markMatcher, type TextMark, type TextPiece } from './text-marks.ts';
import '../../assets/styles/markdown.css';

export interface MarkdownViewProps {
  text: string;
  /** The project the text belongs to: inside one, its stored files may be linked and shown. */
  projectId?: string | null;
  className?: string;
  /** Names and keys drawn as chips and buttons (memoise the list: a new one draws the text again). */
  marks?: readonly TextMark[];
}

const plugins = [remarkGfm];

type Split = (text: string) => TextPiece[];
interface MdNode {
  type: string;
  value?: string;
  children?: MdNode[];
  data?: Record<string, unknown>;
}

// Marks go on text nodes only: code, links and their words stay as written.
function markPlugin(split: Split, marks: readonly TextMark[]) {
  const walk = (node: MdNode): void => {
    if (!node.children || node.type === 'link' || node.type === 'linkReference') return;
    const next: MdNode[] = [];
    for (const child of node.children) {
      if (child.type !== 'text' || typeof child.value !== 'string') {
        walk(child);
        next.push(child);
        continue;
      }
      for (const piece of split(child.value)) {
        if (typeof piece === 'string') next.push({ type: 'text', value: piece });
        else next.push({ type: 'mark', data: { hName: 'span', hProperties: { 'data-mark': String(marks.indexOf(piece.mark)) } }, children: [{ type: 'text', value: piece.text }] });
      }
    }
    node.children = next;
  };
  return () => (tree: MdNode) => walk(tree);
}

function Mark({ mark, text }: { mark: TextMark; text: string }) {
  if (mark.kind === 'task' && mark.open) {
    const open = mark.open;
    return (
      <button type="button" className="md-task" title={mark.title} onClick={open}>
        {text}
      </button>
    );
  }
  return (
    <span className="md-person" title={mark.title}>
      {text}
    </span>
  );
}

function Pieces({ pieces }: { pieces: TextPiece[] }) {
  return (
    <>
      {pieces.map((p, i) => (typeof p === 'string' ? p : <Mark key={i} mark={p.mark} text={p.text} />))}
    </>
  );
}

function followLink(event: MouseEvent<HTMLAnchorElement>, address: string): void {
  openUserLink(event, address);
}

/** A picture kept in the project's files: fetched with the user's token, shown from memory. */
function StoredImage({ projectId, fileId, alt, width }: { projectId: string; fileId: string; alt: string; width?: number }) {
  const [src, setSrc] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let current = true;
    let made: string | null = null;
    setSrc(null);
    setFailed(false);
    api.taskFile(projectId, fileId).then(
      (blob) => {
        if (!current) return;
        made = URL.createObjectURL(blob);
        setSrc(made);
      },
      () => {
        if (current) setFailed(true);
      },
    );
    return () => {
      current = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [projectId, fileId]);
  if (failed || !src) return <span className="md-pic-wait">{alt}</span>;
  return <img className="md-pic" src={src} alt={alt} width={width} />;
}

function componentsFor(projectId: string | null, marks: readonly TextMark[] | null): Components {
  return {
    span: ({ node: _node, children, ...rest }) => {
      const at = (rest as Record<string, unknown>)['data-mark'];
      const mark = marks && typeof at === 'string' ? marks[Number(at)] : undefined;
      if (!mark) return <span {...rest}>{children}</span>;
      return <Mark mark={mark} text={typeof children === 'string' ? children : mark.text} />;
    },
    a: ({ node: _node, href, children, ...rest }) => {
      const address = href ?? '';
      return (
        <a
          {...rest}
          href={address}
          rel="noopener noreferrer"
          onClick={(e) => followLink(e, address)}
          onAuxClick={(e) => {
            if (e.button === 1) followLink(e, address);
          }}
        >
          {children}
        </a>
      );
    },
    img: ({ node: _node, src, alt, title }) => {
      const address = typeof src === 'string' ? src : '';
      const label = alt ?? '';
      const width = imageWidth(title);
      const fileId = fileIdOf(address);
      if (fileId && projectId) return <StoredImage projectId={projectId} fileId={fileId} alt={label} width={width} />;
      if (!address || fileId) return <span className="md-pic-wait">{label}</span>;
      return <img className="md-pic" src={address} alt={label} width={width} title={width ? undefined : (title ?? undefined)} loading="lazy" referrerPolicy="no-referrer" />;
    },
    table: ({ node: _node, ...rest }) => (
      <div className="md-table">
        <table {...rest} />
      </div>
    ),
  };
}

interface BlockProps {
  text: string;
  projectId: string | null;
  components: Components;
  split: Split | null;
  remark: typeof plugins;
}

const Block = memo(function Block({ text, projectId, components, split, remark }: BlockProps) {
  const inProject = projectId !== null;
  // Most streamed text is plain sentences: skip the parser for them.
  const plain = plainParagraph(text);
  if (plain !== null) return <p>{split ? <Pieces pieces={split(plain)} /> : plain}</p>;
  if (markdownExcess(text) !== null) return <AsWritten text={text} />;
  return (
    <ReactMarkdown remarkPlugins={remark} components={components} urlTransform={(url) => keptAddress(url, inProject)}>
      {text}
    </ReactMarkdown>
  );
});


export default function MarkdownView({ text, projectId = null, className, marks }: MarkdownViewProps) {
  const blocks = useMemo(() => markdownBlocks(text), [text]);
  const split = useMemo(() => (marks ? markMatcher(marks) : null), [marks]);
  const components = useMemo(() => componentsFor(projectId, split ? (marks ?? null) : null), [projectId, split, marks]);
  const remark = useMemo(() => (split && marks ? [...plugins, markPlugin(split, marks)] : plugins), [split, marks]);
  // A long text is drawn a slice at a time, so no single frame waits on all of it; the start of the
  // rest shows as written meanwhile. Blocks once drawn stay drawn while the text grows.
  const first = useMemo(() => blocksInSlice(blocks, 0), [blocks]);
  const [drawn, setDrawn] = useState(first);
  const upTo = Math.max(drawn, first);
  useEffect(() => {
    if (upTo >= blocks.length) return;
    const timer = setTimeout(() => setDrawn(blocksInSlice(blocks, upTo)), 0);
    return () => clearTimeout(timer);
  }, [blocks, upTo]);
  return (
    <div className={className ? `md ${className}` : 'md'}>
      {blocks.slice(0, upTo).map((block, i) => (
        <Block key={i} text={block} projectId={projectId} components={components} split={split} remark={remark as typeof plugins} />
      ))}
      {upTo < blocks.length && (
        <div className="md-rest" style={{ whiteSpace: 'pre-wrap' }}>
          {blocks.slice(upTo).join('\n').slice(0, 4000)}
        </div>
      )}
    </div>
  );
}
